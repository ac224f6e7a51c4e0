#include "console/calculation_continuation.h"

#include <array>
#include <string>

namespace fmhost {
namespace {

bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         (static_cast<unsigned char>(c) & 0x80) != 0;
}

std::string lowered(std::string_view word) {
  std::string out(word);
  for (char &c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The last word or sign of the calculation outside texts and comments asks
// for an operand after it.
bool endsWithOperator(std::string_view last) {
  static constexpr std::array<std::string_view, 17> kOperators = {
      "+", "-", "*", "/", "^", "&", "=", "<", ">", ";", "and", "or", "xor", "not",
      "\xE2\x89\xA0", "\xE2\x89\xA4", "\xE2\x89\xA5"}; // ≠ ≤ ≥
  const std::string word = lowered(last);
  for (std::string_view op : kOperators) {
    if (word == op) return true;
  }
  return false;
}

} // namespace

Continuation continuationOf(std::string_view s) {
  int depth = 0;
  std::string_view last; // the last word or sign outside texts and comments
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      size_t j = i + 1;
      while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
      if (j >= s.size()) return Continuation::InText;
      last = s.substr(i, j + 1 - i);
      i = j + 1;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t end = s.find("*/", i + 2);
      if (end == std::string_view::npos) return Continuation::InText;
      i = end + 2;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (isWordByte(c)) {
      const size_t start = i;
      while (i < s.size() && isWordByte(s[i])) ++i;
      last = s.substr(start, i - start);
    } else {
      if (c == '(' || c == '[') ++depth;
      if (c == ')' || c == ']') --depth;
      // ≠ ≤ ≥ are three bytes each, taken above as a word; the rest are one.
      last = s.substr(i, 1);
      ++i;
    }
  }
  return depth > 0 || endsWithOperator(last) ? Continuation::Open : Continuation::Ends;
}

} // namespace fmhost
