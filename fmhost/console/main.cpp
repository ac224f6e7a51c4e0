// quillet-console: try a plug-in's functions from a shell, one calculation
// per argument or per line of a file, all in one session (init first,
// shutdown last), or with --sessions in several server sessions at once.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "app/host_state.h"
#include "calc/cancellation.h"
#include "console/calculation_input.h"
#include "console/concurrent_sessions.h"
#include "console/console_options.h"
#include "console/failure_report.h"
#include "console/function_reference.h"
#include "console/interactive_prompt.h"
#include "console/interrupts.h"
#include "console/session_thread.h"
#include "console/console_streams.h"
#include "console/result_printer.h"
#include "driver/plugin_session.h"
#include "objects/error_codes.h"
#include "objects/utf.h"

using namespace fmhost;

namespace {

std::FILE *g_out = stdout;
std::FILE *g_err = stderr;
std::vector<std::pair<std::string, std::string>> g_page; // for --html-page

constexpr uint32_t kGetStringCapacity = 1024;
// As a shell reports a command ended by Ctrl-C.
constexpr int kInterruptedStatus = 130;

void printInfoStrings(PluginSession &session) {
  std::fprintf(g_out, "name: %s\n", utf16ToUtf8(session.getString(kFMXT_NameStr, kGetStringCapacity)).c_str());
  std::fprintf(g_out, "description: %s\n",
              utf16ToUtf8(session.getString(kFMXT_AppConfigStr, kGetStringCapacity)).c_str());
  std::fprintf(g_out, "options: %s\n",
              utf16ToUtf8(session.getString(kFMXT_OptionsStr, kGetStringCapacity)).c_str());
  std::fflush(g_out);
}

std::string argumentRange(int minArgs, int maxArgs) {
  return std::to_string(minArgs) + ".." + (maxArgs == -1 ? std::string("*") : std::to_string(maxArgs));
}

std::string argumentRange(const RegisteredFunction &function) {
  return argumentRange(function.minArgs, function.maxArgs);
}

// Writes all of `text`: a result may hold NUL characters.
void printLine(std::FILE *stream, const std::string &text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

// What the console knows of one function, as FileMaker's calculation dialog
// and the reference tell it: the reference's entry (prototype, argument
// counts, what it does, its errors and examples; a test keeps it in step with
// what the plug-in registers), else the registered prototype and counts.
std::optional<std::string> describeFunction(PluginSession &session, const std::string &name) {
  if (const std::optional<FunctionReference> reference = referenceFor(name)) return reference->text;
  for (const RegisteredFunction &function : session.functions()) {
    if (lowerAscii(function.name) == lowerAscii(name)) return function.prototype + " " + argumentRange(function) + "\n";
  }
  return std::nullopt;
}

int runInfo(PluginSession &session, const ConsoleOptions &options) {
  if (!options.infoName) printInfoStrings(session);
  const intptr_t answer = session.init(static_cast<uint8_t>(options.applicationType));
  if (answer != kCurrentExtnVersion) {
    std::fprintf(g_err, "init answered %ld\n", static_cast<long>(answer));
    return options.infoName ? 1 : 0;
  }
  bool found = false;
  if (options.infoName) {
    if (const auto description = describeFunction(session, *options.infoName)) {
      std::fputs(description->c_str(), g_out);
      found = true;
    }
  } else {
    for (const RegisteredFunction &function : session.functions()) {
      std::fprintf(g_out, "%s %s\n", function.prototype.c_str(), argumentRange(function).c_str());
    }
  }
  std::fflush(g_out);
  session.shutdown();
  if (options.infoName && !found) {
    std::fprintf(g_err, "no function named %s\n", options.infoName->c_str());
    return 1;
  }
  return 0;
}

// What one calculation gave: worked out on the session thread, shown on the
// console's. With the last error asked for, the plug-in's own account of an
// ERROR result comes with it (calling for it is itself a call).
struct Outcome {
  Evaluation result;
  bool askedLastError = false;
  std::optional<std::string> lastErrorName;
  Evaluation lastError;
};

Outcome compute(PluginSession &session, const std::string &expression, bool withLastError) {
  Outcome outcome;
  outcome.result = session.evaluate(expression);
  const Evaluation &result = outcome.result;
  if (withLastError && result.error == 0 && result.value.type() == kDTText && result.value.asText().toUtf8() == "ERROR") {
    outcome.askedLastError = true;
    outcome.lastErrorName = lastErrorFunction(session.functions());
    if (outcome.lastErrorName) outcome.lastError = session.evaluate(*outcome.lastErrorName);
  }
  return outcome;
}

void printLastError(const Outcome &outcome) {
  if (!outcome.lastErrorName) {
    std::fprintf(g_err, "the plug-in registered no function for its last error\n");
    return;
  }
  const Evaluation &lastError = outcome.lastError;
  if (lastError.error != 0) {
    printLine(g_err, failureLine(*outcome.lastErrorName, lastError.error, lastError.reason));
    return;
  }
  printLine(g_err, *outcome.lastErrorName + ": " + renderValue(lastError.value, OutputStyle::Plain));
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

constexpr const char *kCancelled = "cancelled";

// Prints a calculation's result or its failure; false when it failed.
bool show(const Outcome &outcome, const ConsoleOptions &options, OutputStyle style, const std::string &expression) {
  const Evaluation &result = outcome.result;
  if (result.error == error::kUserCancelled) {
    printLine(g_err, kCancelled);
    return false;
  }
  if (result.error != 0) {
    std::fflush(g_out);
    const std::string failure = failureLine(expression, result.error, result.reason);
    printLine(g_err, failure);
    if (options.htmlPage) g_page.emplace_back(expression, renderText(Text::fromUtf8(failure), OutputStyle::Html));
    return false;
  }
  printLine(g_out, renderValue(result.value, style));
  if (options.htmlPage) g_page.emplace_back(expression, renderValue(result.value, OutputStyle::Html));
  if (outcome.askedLastError) printLastError(outcome);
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

// The user's history file: in the home folder, where a shell keeps its own.
std::string historyPath() {
  const char *home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? std::string(home) + "/.quillet_history" : "";
}

// Every function the console knows, for completion: the plug-in's with their
// prototypes, then the calculation's own that the reference knows.
std::vector<PromptFunction> promptFunctions(PluginSession &session) {
  std::vector<PromptFunction> functions;
  for (const RegisteredFunction &function : session.functions()) functions.push_back({function.name, function.prototype});
  for (const FunctionReference &reference : functionReferences()) {
    const bool registered = std::ranges::any_of(
        functions, [&](const PromptFunction &known) { return lowerAscii(known.name) == lowerAscii(reference.name); });
    if (!registered) functions.push_back({reference.name, reference.prototype});
  }
  return functions;
}

void printHelp(PluginSession &session, const std::string &name) {
  if (const auto description = describeFunction(session, name)) {
    std::fputs(description->c_str(), g_out);
    std::fflush(g_out);
    return;
  }
  std::fprintf(g_err, "no function named %s\n", name.c_str());
}

int runExpressions(PluginSession &session, const ConsoleOptions &options) {
  // From here Ctrl-C cancels the calculation that runs, and the session is
  // always shut down, so no document's working folder is left behind.
  catchInterrupts();
  SessionThread fileMaker;
  intptr_t answer = 0;
  fileMaker.runToEnd([&] { answer = session.init(static_cast<uint8_t>(options.applicationType)); });
  if (answer != kCurrentExtnVersion) {
    std::fprintf(g_err, "init answered %ld\n", static_cast<long>(answer));
    return 1;
  }
  const auto shutDown = [&] { fileMaker.runToEnd([&] { session.shutdown(); }); };
  if (options.preferences) fileMaker.runToEnd([&] { session.preferences(); });
  const OutputStyle style = options.html            ? OutputStyle::Html
                            : isatty(fileno(g_out)) ? OutputStyle::Terminal
                                                    : OutputStyle::Plain;
  const bool interactive = options.expressions.empty() && options.inputFiles.empty() && isatty(STDIN_FILENO);
  bool failed = false;
  bool cancelled = false;
  // Runs one calculation on the session thread; a Ctrl-C meanwhile gives the
  // console back at once (the calculation stops at its next step).
  auto evaluate = [&](const std::string &expression) {
    auto outcome = std::make_shared<Outcome>();
    const bool withLastError = options.showLastError || interactive;
    const int seen = interruptsSoFar();
    const bool finished = fileMaker.run(
        [&session, outcome, expression, withLastError] {
          clearCancel();
          *outcome = compute(session, expression, withLastError);
        },
        [seen] { return interruptsSoFar() != seen; });
    if (!finished) {
      printLine(g_err, kCancelled);
      failed = true;
      cancelled = true;
      return;
    }
    cancelled = cancelled || outcome->result.error == error::kUserCancelled;
    failed = !show(*outcome, options, style, expression) || failed;
  };
  if (interactive && options.sessions > 0) {
    std::fprintf(g_err, "--sessions needs calculations: EXPR or -f FILE\n");
    shutDown();
    return 1;
  }
  if (interactive) {
    Prompt prompt;
    prompt.functions = promptFunctions(session);
    prompt.historyPath = historyPath();
    prompt.evaluate = evaluate;
    prompt.help = [&](const std::string &name) { printHelp(session, name); };
    runPrompt(prompt, g_out);
    shutDown();
    if (options.htmlPage && !writeHtmlPage(*options.htmlPage)) failed = true;
    return failed ? 1 : 0;
  }
  // Without a calculation and without a terminal, standard input holds them.
  ConsoleOptions withInput = options;
  if (withInput.expressions.empty() && withInput.inputFiles.empty()) withInput.inputFiles.push_back({"-", false});
  const auto calculations = allCalculations(withInput);
  if (!calculations) {
    shutDown();
    return 1;
  }
  if (options.sessions > 0) {
    SessionsRun run{options.sessions, style, options.showLastError, options.outDirectory};
    failed = !runInSessions(session, *calculations, run, g_out, g_err);
    cancelled = cancelRequested();
  } else {
    for (const std::string &expression : *calculations) {
      evaluate(expression);
      if (cancelled) break; // Ctrl-C ends a run of calculations, cleanly
    }
  }
  shutDown();
  if (options.htmlPage && !writeHtmlPage(*options.htmlPage)) failed = true;
  if (cancelled) return kInterruptedStatus;
  return failed ? 1 : 0;
}

// On Linux a plug-in logs under $FMS_HOME/Logs (a FileMaker Server's folder)
// unless USERNAME names a desktop user. Without either, the console gives it
// a folder beside its own log, so the plug-in's lines reach a file instead of
// a complaint that the server's folder is missing after every line.
void givePluginALogFolder() {
  if (std::getenv("USERNAME") != nullptr || std::getenv("FMS_HOME") != nullptr) return;
  const char *temp = std::getenv("TEMP");
  const std::string home = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/quillet-console";
  std::error_code ignored;
  std::filesystem::create_directories(home + "/Logs", ignored);
  ::setenv("FMS_HOME", home.c_str(), 0);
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
  givePluginALogFolder();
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
