// Hostile calculations: every input ends in a result or an error code, never
// in a crash, a runaway recursion or a hang.
#include "app/host_state.h"
#include "calc/evaluator.h"
#include "objects/utf.h"

#include <algorithm>
#include <string>

namespace {

bool mentions(std::string_view text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
         }) != text.end();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fmhost::HostState::instance().reset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view source(reinterpret_cast<const char *>(data), size);
  // Container() reads files and ExecuteSQL runs SQLite: both reach outside
  // the calculation engine, so they stay out of this target.
  if (mentions(source, "container") || mentions(source, "sql")) {
    return 0;
  }
  fmhost::ExprEnv env;
  env.bound = true;
  fmhost::Data result;
  if (fmhost::evaluateCalculation(env, fmhost::utf8ToUtf16(source), result) == 0) {
    // Every view of the result must be computable.
    (void)result.asText().toUtf8();
    (void)result.numberValue();
    (void)result.asDate();
    (void)result.asTimestamp();
  }
  return 0;
}
