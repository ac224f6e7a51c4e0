// quillet-console: try a plug-in's functions from a shell, one calculation
// per argument or per line of a file, all in one session (init first,
// shutdown last), or with --sessions in several server sessions at once.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/host_state.h"
#include "console/calculation_input.h"
#include "console/concurrent_sessions.h"
#include "console/console_options.h"
#include "console/failure_report.h"
#include "console/interactive_prompt.h"
#include "console/console_streams.h"
#include "console/result_printer.h"
#include "driver/plugin_session.h"
#include "objects/utf.h"

using namespace fmhost;

namespace {

std::FILE *g_out = stdout;
std::FILE *g_err = stderr;
std::vector<std::pair<std::string, std::string>> g_page; // for --html-page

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

// Writes all of `text`: a result may hold NUL characters.
void printLine(std::FILE *stream, const std::string &text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

int runInfo(PluginSession &session, const ConsoleOptions &options) {
  if (!options.infoName) printInfoStrings(session);
  const intptr_t answer = session.init(static_cast<uint8_t>(options.applicationType));
  if (answer != kCurrentExtnVersion) {
    std::fprintf(g_err, "init answered %ld\n", static_cast<long>(answer));
    return options.infoName ? 1 : 0;
  }
  bool found = false;
  for (const RegisteredFunction &function : session.functions()) {
    if (options.infoName && lowerAscii(function.name) != lowerAscii(*options.infoName)) continue;
    std::fprintf(g_out, "%s %s\n", function.prototype.c_str(), argumentRange(function).c_str());
    found = true;
  }
  std::fflush(g_out);
  session.shutdown();
  if (options.infoName && !found) {
    std::fprintf(g_err, "no function named %s\n", options.infoName->c_str());
    return 1;
  }
  return 0;
}

// The plug-in's own account of why the call answered ERROR. Calling it is
// itself a call, which is why this is asked for with --last-error only.
void printLastError(PluginSession &session) {
  const auto name = lastErrorFunction(session.functions());
  if (!name) {
    std::fprintf(g_err, "the plug-in registered no function for its last error\n");
    return;
  }
  const Evaluation lastError = session.evaluate(*name);
  if (lastError.error != 0) {
    printLine(g_err, failureLine(*name, lastError.error, lastError.reason));
    return;
  }
  printLine(g_err, *name + ": " + renderValue(lastError.value, OutputStyle::Plain));
}

// All calculations in the order they run: arguments first, then the files.
std::optional<std::vector<std::string>> allCalculations(const ConsoleOptions &options) {
  std::vector<std::string> calculations = options.expressions;
  for (const InputFile &input : options.inputFiles) {
    std::string error;
    auto read = readCalculations(input, error);
    if (!read) {
      std::fprintf(g_err, "%s\n", error.c_str());
      return std::nullopt;
    }
    for (std::string &calculation : *read) calculations.push_back(std::move(calculation));
  }
  return calculations;
}

bool writeHtmlPage(const std::string &path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << htmlPage(g_page);
  file.close();
  if (!file) {
    std::fprintf(g_err, "cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// Evaluates one calculation and prints its result or its failure; false
// when it failed.
bool evaluateAndPrint(PluginSession &session, const ConsoleOptions &options, OutputStyle style,
                      const std::string &expression) {
  const Evaluation result = session.evaluate(expression);
  if (result.error != 0) {
    std::fflush(g_out);
    const std::string failure = failureLine(expression, result.error, result.reason);
    printLine(g_err, failure);
    if (options.htmlPage) g_page.emplace_back(expression, renderText(Text::fromUtf8(failure), OutputStyle::Html));
    return false;
  }
  printLine(g_out, renderValue(result.value, style));
  if (options.htmlPage) g_page.emplace_back(expression, renderValue(result.value, OutputStyle::Html));
  if (options.showLastError && result.value.type() == kDTText && result.value.asText().toUtf8() == "ERROR") {
    printLastError(session);
  }
  if (options.outDirectory && result.value.type() == kDTBinary) {
    std::string error;
    if (auto path = writeContainerFile(result.value.container(), *options.outDirectory, error)) {
      std::fprintf(g_err, "written: %s\n", path->c_str());
    } else {
      std::fprintf(g_err, "%s\n", error.c_str());
      return false;
    }
  }
  return true;
}

int runExpressions(PluginSession &session, const ConsoleOptions &options) {
  const intptr_t answer = session.init(static_cast<uint8_t>(options.applicationType));
  if (answer != kCurrentExtnVersion) {
    std::fprintf(g_err, "init answered %ld\n", static_cast<long>(answer));
    return 1;
  }
  if (options.preferences) {
    session.preferences();
  }
  const OutputStyle style = options.html            ? OutputStyle::Html
                            : isatty(fileno(g_out)) ? OutputStyle::Terminal
                                                    : OutputStyle::Plain;
  bool failed = false;
  auto evaluate = [&](const std::string &expression) {
    failed = !evaluateAndPrint(session, options, style, expression) || failed;
  };
  const bool interactive = options.expressions.empty() && options.inputFiles.empty() && isatty(STDIN_FILENO);
  if (interactive && options.sessions > 0) {
    std::fprintf(g_err, "--sessions needs calculations: EXPR or -f FILE\n");
    session.shutdown();
    return 1;
  }
  if (interactive) {
    std::vector<std::string> names;
    for (const RegisteredFunction &function : session.functions()) names.push_back(function.name);
    runPrompt(names, g_out, evaluate);
    session.shutdown();
    if (options.htmlPage && !writeHtmlPage(*options.htmlPage)) failed = true;
    return failed ? 1 : 0;
  }
  // Without a calculation and without a terminal, standard input holds them.
  ConsoleOptions withInput = options;
  if (withInput.expressions.empty() && withInput.inputFiles.empty()) withInput.inputFiles.push_back({"-", false});
  const auto calculations = allCalculations(withInput);
  if (!calculations) {
    session.shutdown();
    return 1;
  }
  if (options.sessions > 0) {
    SessionsRun run{options.sessions, style, options.showLastError, options.outDirectory};
    failed = !runInSessions(session, *calculations, run, g_out, g_err);
  } else {
    for (const std::string &expression : *calculations) evaluate(expression);
  }
  session.shutdown();
  if (options.htmlPage && !writeHtmlPage(*options.htmlPage)) failed = true;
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
  if (options->help) {
    std::fputs(kConsoleUsage, stdout);
    return 0;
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
