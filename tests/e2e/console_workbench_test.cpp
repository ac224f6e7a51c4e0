// The calculation console with the real plug-in, as a developer tries it:
// readable failures, the plug-in's last error on request, long texts from
// files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "../native/fmhost/console_run.h"
#include "e2e_support.h"

namespace fmhost {
namespace {

using e2e::quilletPlugin;

// Sets an environment variable (null: removes it) for a scope.
class ScopedVariable {
public:
  ScopedVariable(const char *name, const char *value) : name_(name) {
    const char *old = std::getenv(name);
    if (old != nullptr) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable &) = delete;
  ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
  const char *name_;
  std::optional<std::string> old_;
};

TEST(ConsoleWorkbench, EachWayACallFailsIsExplained) {
  const struct {
    const char *calculation;
    const char *out;
    const char *err;
  } cases[] = {
      {"QuilletVersion(1)", "", "error 1202 in QuilletVersion(1): too many arguments for QuilletVersion\n"},
      {"QuilletNope(1)", "", "error 1208 in QuilletNope(1): no function named QuilletNope\n"},
      // An argument that cannot be converted: FileMaker's error code, not ERROR.
      {R"(QuilletStyleAddedText("nocolour"; "bold"))", "",
       "error -1 in QuilletStyleAddedText(\"nocolour\"; \"bold\"): QuilletStyleAddedText answered error -1\n"},
      // A call that fails inside: ERROR, and the reason beside it when asked.
      {"QuilletDocListFields", "ERROR\n",
       "QuilletLastError: You must load a document using the QuilletDocLoad function first\n"},
  };
  for (const auto &c : cases) {
    const ConsoleRun run = runConsole(quilletPlugin(), {"--last-error", c.calculation});
    EXPECT_EQ(run.out, c.out) << c.calculation;
    EXPECT_EQ(run.err, c.err) << c.calculation;
  }
}

// Far beyond what a shell argument carries, every character arrives.
TEST(ConsoleWorkbench, AFiveMegabyteTextFromAFileGoesThroughAPatternFunction) {
  // Named per process: the same test on another Java runtime may run beside this one.
  const std::string path = ::testing::TempDir() + "console_workbench_5mb_" + std::to_string(::getpid()) + ".txt";
  std::string content;
  std::string numbers;
  size_t characters = 0;
  for (int i = 0; content.size() < 5 * 1024 * 1024; ++i) {
    const std::string line = "w\xC3\xA9rd " + std::to_string(i) + "\n";
    content += line;
    numbers += std::to_string(i) + "\n";
    characters += line.size() - 1; // é is one character in two bytes
  }
  std::ofstream(path, std::ios::binary) << content;
  const std::string file = "ReadTextFile(\"" + path + "\")";
  const ConsoleRun run = runConsole(quilletPlugin(), {"Length(" + file + ")",
                                                      "QuilletPatternMatchAll(" + file + "; \"[0-9]+\")"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, std::to_string(characters) + "\n" + numbers);
  std::remove(path.c_str());
}

// The plug-in's native log lines go to its log file in a folder the console
// gives it, never to the console's output, and without a complaint per line
// that a server's log folder is missing.
TEST(ConsoleWorkbench, ThePluginsNativeLogReachesAFileNotTheOutput) {
  const std::string temporary = ::testing::TempDir() + "console_workbench_log_" + std::to_string(::getpid());
  std::filesystem::remove_all(temporary);
  std::filesystem::create_directories(temporary);
  const ConsoleRun run = [&] {
    const ScopedVariable temp("TEMP", temporary.c_str());
    const ScopedVariable user("USERNAME", nullptr); // a desktop user's log would go elsewhere
    const ScopedVariable server("FMS_HOME", nullptr);
    return runConsole(quilletPlugin(), {"QuilletVersion"});
  }();
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find("(C++"), std::string::npos) << run.out;
  const std::string log = testing_support::readFile(temporary + "/quillet-console/Logs/TwPlugins_FMAdvanced.log");
  EXPECT_NE(log.find("(C++ "), std::string::npos) << "the native lines are in the plug-in's log";
  EXPECT_EQ(testing_support::readFile(temporary + "/quillet-console.log").find("Could not open log file"),
            std::string::npos);
  std::filesystem::remove_all(temporary);
}

// Ctrl-C twice at the prompt ends the session as Ctrl-D does: the plug-in is
// shut down, so the open document's working folder is removed.
TEST(ConsoleWorkbench, CtrlCTwiceAtThePromptLeavesNoWorkingFolder) {
  using S = TerminalStep;
  const std::string temporary = ::testing::TempDir() + "console_workbench_tmp_" + std::to_string(::getpid());
  std::filesystem::remove_all(temporary);
  std::filesystem::create_directories(temporary);
  const std::string letter = std::string(FIXTURES_DIR) + "/../../docs/samples/letter.docx";
  const char *given = std::getenv("JAVA_TOOL_OPTIONS"); // the run's own, kept
  const std::string javaOptions = given != nullptr ? given : "";
  const ConsoleRun run = runTerminalConversation(quilletPlugin(), {
      {S::WaitFor, "quillet> "}, {S::Type, "QuilletDocLoad(\"" + letter + "\")\r"}, {S::WaitFor, "quillet> "},
      {S::Type, "QuilletDocListFields\r"}, {S::WaitFor, "Signer"},
      {S::WaitFor, "quillet> "}, {S::Type, "\x03"}, {S::WaitFor, "Ctrl-D ends the session"}, {S::WaitFor, "quillet> "}, {S::Type, "\x03"}},
      {"JAVA_TOOL_OPTIONS=" + javaOptions + " -Djava.io.tmpdir=" + temporary});
  EXPECT_EQ(run.status, 0) << run.out;
  ASSERT_TRUE(std::filesystem::exists(temporary));
  std::vector<std::string> left; // the plug-in's log may stay; its working folders may not
  for (const auto &entry : std::filesystem::directory_iterator(temporary)) {
    if (entry.path().filename().string().starts_with("Quillet_")) left.push_back(entry.path().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{}) << "nothing of the document is left";
  std::filesystem::remove_all(temporary);
}

} // namespace
} // namespace fmhost
