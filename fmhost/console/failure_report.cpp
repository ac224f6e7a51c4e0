#include "console/failure_report.h"

namespace fmhost {

namespace {

constexpr size_t kShownExpression = 80;

// The start of the calculation on one line: control characters (line
// breaks, NUL) become spaces so the report stays a single readable line.
std::string shownExpression(const std::string &expression) {
  std::string shown;
  size_t characters = 0;
  for (size_t i = 0; i < expression.size(); ++i) {
    const auto byte = static_cast<unsigned char>(expression[i]);
    const bool continuation = (byte & 0xC0) == 0x80;
    if (!continuation && characters == kShownExpression) return shown + "…";
    if (!continuation) ++characters;
    shown += byte < 0x20 || byte == 0x7F ? ' ' : expression[i];
  }
  return shown;
}

bool endsWithLastError(const std::string &name) {
  static const std::string suffix = "lasterror";
  return name.size() >= suffix.size() && lowerAscii(name.substr(name.size() - suffix.size())) == suffix;
}

} // namespace

std::string failureLine(const std::string &expression, int code, const std::string &reason) {
  return "error " + std::to_string(code) + " in " + shownExpression(expression) + ": " + reason;
}

std::optional<std::string> lastErrorFunction(const std::vector<RegisteredFunction> &functions) {
  for (const RegisteredFunction &function : functions) {
    if (function.minArgs == 0 && endsWithLastError(function.name)) return function.name;
  }
  return std::nullopt;
}

} // namespace fmhost
