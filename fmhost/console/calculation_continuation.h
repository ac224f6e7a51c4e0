// Where a calculation written over several lines ends. FileMaker developers
// write Let and Case over many lines; a line read alone would fail.
#pragma once

#include <string_view>

namespace fmhost {

enum class Continuation {
  Ends,   // complete as far as its lines go
  Open,   // a parenthesis or bracket is open, or an operator or ";" is last
  InText  // inside a text in quotation marks or a /* comment
};

// Whether the calculation so far goes on in the next line (spaces and a //
// comment at its end do not count).
Continuation continuationOf(std::string_view calculation);

inline bool continuesOnNextLine(std::string_view calculation) {
  return continuationOf(calculation) != Continuation::Ends;
}

} // namespace fmhost
