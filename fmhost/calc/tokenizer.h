// Splits a FileMaker calculation into tokens: numbers, quoted texts (with \"
// and \\ escapes, and ¶ standing for a carriage return), names (table::field
// included), operators and the ¶ constant. Comments (// and /* */) vanish.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "objects/decimal.h"

namespace fmhost {

struct Token {
  enum Kind { Number, Text, Name, Operator, End } kind = End;
  Decimal number;        // Number tokens, every digit as written
  std::u16string text;   // Text tokens
  std::string spelling;  // names and operators, in UTF-8
  size_t offset = 0;     // where the token starts, for messages
};

// Throws CalcError for an unterminated text or comment or a stray character.
std::vector<Token> tokenize(std::u16string_view source);

} // namespace fmhost
