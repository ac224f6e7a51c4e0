// quillet-console: try a plug-in's functions from a shell, one calculation
// per argument, all in one session (init first, shutdown last).
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/host_state.h"
#include "console/console_options.h"
#include "console/console_streams.h"
#include "console/result_printer.h"
#include "driver/plugin_session.h"
#include "objects/utf.h"

using namespace fmhost;

namespace {

std::FILE *g_out = stdout;
std::FILE *g_err = stderr;

constexpr uint32_t kGetStringCapacity = 1024;

void printInfoStrings(PluginSession &session) {
  std::fprintf(g_out, "name: %s\n", utf16ToUtf8(session.getString(kFMXT_NameStr, kGetStringCapacity)).c_str());
  std::fprintf(g_out, "description: %s\n",
              utf16ToUtf8(session.getString(kFMXT_AppConfigStr, kGetStringCapacity)).c_str());
  std::fprintf(g_out, "options: %s\n",
              utf16ToUtf8(session.getString(kFMXT_OptionsStr, kGetStringCapacity)).c_str());
  std::fflush(g_out);
}

std::string argumentRange(const RegisteredFunction &function) {
  return std::to_string(function.minArgs) + ".." +
         (function.maxArgs == -1 ? std::string("*") : std::to_string(function.maxArgs));
}

int runInfo(PluginSession &session, const ConsoleOptions &options) {
  printInfoStrings(session);
  const intptr_t answer = session.init(static_cast<uint8_t>(options.applicationType));
  if (answer != kCurrentExtnVersion) {
    std::fprintf(g_err, "init answered %ld\n", static_cast<long>(answer));
    return 0;
  }
  for (const RegisteredFunction &function : session.functions()) {
    std::fprintf(g_out, "%s %s\n", function.prototype.c_str(), argumentRange(function).c_str());
  }
  std::fflush(g_out);
  session.shutdown();
  return 0;
}

int runExpressions(PluginSession &session, const ConsoleOptions &options) {
  const intptr_t answer = session.init(static_cast<uint8_t>(options.applicationType));
  if (answer != kCurrentExtnVersion) {
    std::fprintf(g_err, "init answered %ld\n", static_cast<long>(answer));
    return 1;
  }
  const OutputStyle style = options.html            ? OutputStyle::Html
                            : isatty(fileno(g_out)) ? OutputStyle::Terminal
                                                    : OutputStyle::Plain;
  bool failed = false;
  for (const std::string &expression : options.expressions) {
    const Evaluation result = session.evaluate(expression);
    if (result.error != 0) {
      std::fflush(g_out);
      std::fprintf(g_err, "error %d\n", result.error);
      failed = true;
      continue;
    }
    std::fprintf(g_out, "%s\n", renderValue(result.value, style).c_str());
    std::fflush(g_out);
    if (options.outDirectory && result.value.type() == kDTBinary) {
      std::string error;
      if (auto path = writeContainerFile(result.value.container(), *options.outDirectory, error)) {
        std::fprintf(g_err, "written: %s\n", path->c_str());
      } else {
        std::fprintf(g_err, "%s\n", error.c_str());
        failed = true;
      }
    }
  }
  session.shutdown();
  return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv) {
  std::string error;
  const auto options = parseConsoleOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(g_err, "%s\n%s", error.c_str(), kConsoleUsage);
    return 2;
  }
  const ConsoleStreams streams = separatePluginOutput(options->verbose);
  g_out = streams.results;
  g_err = streams.messages;
  HostState &host = HostState::instance();
  host.setEchoMessageBoxes(g_err);
  SessionOptions sessionOptions;
  for (const auto &[name, value] : options->getValues) {
    host.setGetValue(name, value);
    if (lowerAscii(name) == "applicationversion") sessionOptions.applicationVersion = value;
  }
  if (options->databasePath && !host.openDatabase(*options->databasePath, error)) {
    std::fprintf(g_err, "cannot open database %s: %s\n", options->databasePath->c_str(), error.c_str());
    return 1;
  }
  PluginSession session(options->pluginPath, sessionOptions);
  if (!session.loaded()) {
    std::fprintf(g_err, "cannot load plug-in: %s\n", session.error().c_str());
    return 1;
  }
  return options->info ? runInfo(session, *options) : runExpressions(session, *options);
}
