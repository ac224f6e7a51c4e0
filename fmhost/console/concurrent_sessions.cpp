#include "console/concurrent_sessions.h"

#include <filesystem>
#include <system_error>

#include "console/failure_report.h"

namespace fmhost {

namespace {

// One printed line of a session, for standard output or standard error.
struct SessionLine {
  bool toErr = false;
  std::string text;
};

// What a session's thread makes of one result: its lines, and whether it
// failed. Runs on that thread, so a last-error call is made in the session.
bool describe(PluginSession &session, const SessionsRun &run, const SessionScript &script,
              const std::string &expression, const Evaluation &result, std::vector<SessionLine> &lines) {
  if (result.error != 0) {
    lines.push_back({true, failureLine(expression, result.error, result.reason)});
    return false;
  }
  lines.push_back({false, renderValue(result.value, run.style)});
  if (run.showLastError && result.value.type() == kDTText && result.value.asText().toUtf8() == "ERROR") {
    if (const auto name = lastErrorFunction(session.functions())) {
      const Evaluation lastError = session.evaluate(*name, script.place);
      lines.push_back({true, lastError.error != 0 ? failureLine(*name, lastError.error, lastError.reason)
                                                  : *name + ": " + renderValue(lastError.value, OutputStyle::Plain)});
    }
  }
  if (run.outDirectory && result.value.type() == kDTBinary) {
    const std::string folder = *run.outDirectory + "/session-" + std::to_string(script.place.sessionId);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string error;
    const auto path = writeContainerFile(result.value.container(), folder, error);
    lines.push_back({true, path ? "written: " + *path : error});
    if (!path) return false;
  }
  return true;
}

// Every line of `text` headed by `prefix`, so that a result of several lines
// still says whose it is.
void printLines(std::FILE *stream, const std::string &prefix, const std::string &text) {
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    const size_t length = (end == std::string::npos ? text.size() : end) - start;
    std::fputs(prefix.c_str(), stream);
    std::fwrite(text.data() + start, 1, length, stream); // a result may hold NUL characters
    std::fputc('\n', stream);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

} // namespace

bool runInSessions(PluginSession &session, const std::vector<std::string> &calculations,
                   const SessionsRun &run, std::FILE *out, std::FILE *err) {
  std::vector<SessionScript> scripts;
  for (int id = 1; id <= run.sessions; ++id)
    scripts.push_back({{static_cast<uintptr_t>(id), 1}, calculations});
  // Each thread writes only its own session's slots.
  std::vector<std::vector<SessionLine>> lines(scripts.size());
  std::vector<char> failed(scripts.size(), 0);
  session.runSessions(scripts, [&](const SessionScript &script, size_t index, const Evaluation &result) {
    const size_t slot = script.place.sessionId - 1;
    if (!describe(session, run, script, script.calculations[index], result, lines[slot])) failed[slot] = 1;
  });
  bool anyFailed = false;
  for (size_t slot = 0; slot < scripts.size(); ++slot) {
    const std::string prefix = "session " + std::to_string(slot + 1) + ": ";
    for (const SessionLine &line : lines[slot]) printLines(line.toErr ? err : out, prefix, line.text);
    anyFailed = anyFailed || failed[slot] != 0;
  }
  std::fflush(out);
  std::fflush(err);
  return !anyFailed;
}

} // namespace fmhost
