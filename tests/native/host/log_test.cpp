/*
 * Exercises the host's log: the VM print hook, time-prefixed lines, the choice of file for each
 * line, and what is masked or cut before writing. Until applyApplicationType names a type, lines
 * go to miscellaneous.log and the path is worked out again for every line. Once a type is set, the
 * path is worked out once and kept until forgetLogPath or a failed open clears it. The host notes
 * each path it picks in a temporary log, which the tests read back to count those decisions.
 */
#include "host_state.h"
#include "log.h"
#include "messages.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>

using namespace testing_support;

namespace {

// Packs the variadic arguments into the va_list that vmPrintHook takes, and returns the hook's
// character count.
int printThroughHook(FILE *stream, const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int count = host::vmPrintHook(stream, format, arguments);
  va_end(arguments);
  return count;
}

TEST(Log, VmPrintHookWritesToItsStreamOrElseToTheDebuggerOutput) {
  FILE *file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // The count is 12, with the %% printed as a single percent sign.
  EXPECT_EQ(printThroughHook(file, "VM says %d%%\n", 42), 12);
  std::rewind(file);
  char written[32] = {};
  EXPECT_EQ(std::fread(written, 1, sizeof written - 1, file), 12u);
  EXPECT_STREQ(written, "VM says 42%\n");
  std::fclose(file);

  // A stream without a descriptor: the message goes to the debugger output,
  // a long one cut to the hook's buffer.
  char memory[16];
  // fmemopen gives a FILE with no file descriptor behind it, and the hook's output then shows up
  // on standard error.
  FILE *noDescriptor = fmemopen(memory, sizeof memory, "w");
  ASSERT_NE(noDescriptor, nullptr);
  ::testing::internal::CaptureStderr();
  printThroughHook(noDescriptor, "piece %s|", "one");
  printThroughHook(noDescriptor, "%s", std::string(3000, 'z').c_str());
  std::string debugger = ::testing::internal::GetCapturedStderr();
  std::fclose(noDescriptor);
  // Both messages arrive with nothing between them, and the 3000 'z' of the second arrive as 1023.
  EXPECT_EQ(debugger, "piece one|" + std::string(1023, 'z'));
}

TEST(Log, LinesCarryTheTimePrefixAndGoToMiscellaneousBeforeTheTypeIsKnown) {
  IsolatedEnvironment env;
  host::log("hello %d\n", 7);
  host::log("second\n");
  std::vector<std::string> fileLines = lines(readFile(env.profileLogFolder() + "miscellaneous.log"));
  ASSERT_EQ(fileLines.size(), 2u);
  std::regex line(R"(\(C\+\+ [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\) hello 7)");
  EXPECT_TRUE(std::regex_match(fileLines[0], line)) << fileLines[0];
  // Without an application type, the file path is not kept after the line is written.
  EXPECT_FALSE(host::currentLogPath()) << "the miscellaneous path serves one line only";

  // Every line while the type is unknown works the path out again.
  std::vector<std::string> temporary = messages(readFile(env.temporaryLog()));
  const std::string writing = "Writing to log file at " + env.profileLogFolder() + "miscellaneous.log";
  // The temporary log holds a header and then a Writing line for each of the two messages.
  ASSERT_EQ(temporary.size(), 4u);
  EXPECT_TRUE(std::regex_match(temporary[0], std::regex(R"(---Started temp log at .{24} for Unknown / Unknown---)")))
      << temporary[0];
  EXPECT_EQ(temporary[1], writing);
  EXPECT_EQ(temporary[3], writing);
}

TEST(Log, PasswordsAreMaskedAndLongMessagesCutToAPrefixAndTheirLength) {
  IsolatedEnvironment env;
  // With 'Failed on ' and the line feed, the message is 7,500,011 bytes long. It is kept as
  // kLoggedPrefix bytes followed by its length.
  const std::string document(7'500'000, 'd');
  host::log("Failed on %s\n", document.c_str());
  host::log("QuilletDocLoad(a.docx; password=s3cret!) failed\nnext PASSWORD : other\n");
  host::log("Password stays a word\n");
  const std::string text = readFile(env.profileLogFolder() + "miscellaneous.log");
  std::vector<std::string> fileLines = messages(text);
  ASSERT_EQ(fileLines.size(), 4u);
  // The prefix counts the ten bytes of 'Failed on ', so kLoggedPrefix - 10 'd' follow them.
  EXPECT_EQ(fileLines[0], "Failed on " + std::string(host::kLoggedPrefix - 10, 'd') + "... (7500011 bytes)");
  // After a password word followed by = or :, in any case, the rest of the line becomes ***.
  // 'Password' followed by neither is left alone.
  EXPECT_EQ(fileLines[1], "QuilletDocLoad(a.docx; password=***");
  EXPECT_EQ(fileLines[2], "next PASSWORD :***");
  EXPECT_EQ(fileLines[3], "Password stays a word");
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  EXPECT_EQ(text.find("other"), std::string::npos);
  // A cut never splits a UTF-8 sequence.
  std::string wide;
  for (int i = 0; i < 2000; ++i) {
    wide += "\xC3\xA9";
  }
  const std::string cut = host::logSafeMessage("x" + wide);
  // 'x' plus 4000 bytes is 4001. The kept part is one byte short of kLoggedPrefix, so the last
  // two-byte character is not split.
  EXPECT_EQ(cut, "x" + wide.substr(0, host::kLoggedPrefix - 2) + "... (4001 bytes)");
}

// The time prefix keeps the ctime form, English names included, even after
// something in the process (the Java VM does) switches to the user's locale.
TEST(Log, TimePrefixKeepsTheCtimeFormUnderAnotherLocale) {
  IsolatedEnvironment env;
  const std::string locales = env.root() + "/locales";
  std::filesystem::create_directories(locales);
  // A German locale is built in the test's own folder and found through LOCPATH. If localedef
  // fails, the test is skipped.
  const std::string build = "localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) {
    GTEST_SKIP() << "localedef cannot build de_DE here";
  }
  ::setenv("LOCPATH", locales.c_str(), 1);
  ASSERT_NE(std::setlocale(LC_TIME, "de_DE.UTF-8"), nullptr);
  char german[16];
  std::tm may{};
  may.tm_mon = 4;
  std::strftime(german, sizeof german, "%b", &may);
  EXPECT_STREQ(german, "Mai") << "the locale is in effect";

  // A type is set so the line goes to a kept file that can be removed before each attempt.
  host::applyApplicationType(1);
  std::string line;
  std::string expected;
  for (int attempt = 0; attempt < 3; ++attempt) { // a second may tick over between the two reads
    std::filesystem::remove(env.profileLogFolder() + "TwPlugins_FMPro.log");
    std::time_t before = std::time(nullptr);
    host::log("dated\n");
    std::tm local{};
    ::localtime_r(&before, &local);
    char text[64];
    // asctime_r gives the ctime form ending in a line feed, which is replaced by the closing
    // parenthesis and the message.
    expected = std::string("(C++ ") + ::asctime_r(&local, text);
    expected.replace(expected.size() - 1, 1, ") dated");
    line = lines(readFile(env.profileLogFolder() + "TwPlugins_FMPro.log")).at(0);
    // If the clock moved on during the attempt, the prefix may differ from expected, so the
    // attempt is repeated, up to three times.
    if (std::time(nullptr) == before) {
      break;
    }
  }
  // Both locale settings are put back before the check, so a failed expectation cannot leave them
  // changed.
  std::setlocale(LC_TIME, "C");
  ::unsetenv("LOCPATH");
  EXPECT_EQ(line, expected);
}

TEST(Log, PluginLogPathFollowsTheApplicationType) {
  IsolatedEnvironment env;
  // Type 1 writes to TwPlugins_FMPro.log in the profile log folder. Type 3, as in the server test,
  // writes to TwPlugins_Server.log in FMS_HOME's Logs folder.
  host::applyApplicationType(1);
  host::log("one\n");
  host::log("two\n");
  EXPECT_EQ(host::currentLogPath(), env.profileLogFolder() + "TwPlugins_FMPro.log");
  EXPECT_EQ(messages(readFile(env.profileLogFolder() + "TwPlugins_FMPro.log")),
            (std::vector<std::string>{"one", "two"}));
  // The path was worked out once: one header and one "Writing" line.
  EXPECT_EQ(lines(readFile(env.temporaryLog())).size(), 2u);
}

TEST(Log, ServerFolderWithoutUserName) {
  IsolatedEnvironment env;
  ::unsetenv("USERNAME");
  // With USERNAME unset and FMS_HOME not yet set, the folder falls back to this fixed server path.
  EXPECT_EQ(host::logFolder(), "/opt/FileMaker/FileMaker Server//Logs/");
  std::string serverHome = env.root() + "/fms";
  std::filesystem::create_directories(serverHome);
  ::setenv("FMS_HOME", serverHome.c_str(), 1);
  host::applyApplicationType(3);
  host::log("server line\n");
  EXPECT_EQ(messages(readFile(serverHome + "/Logs/TwPlugins_Server.log")), std::vector<std::string>{"server line"});
}

TEST(Log, TemporaryFolderDefaultsAndUnsetTemp) {
  IsolatedEnvironment env;
  ::unsetenv("TEMP");
  // With TEMP unset, the temporary log falls back to /tmp.
  EXPECT_EQ(host::temporaryLogPath(), "/tmp/Twtemp.log");
}

TEST(Log, MessageWithoutLineFeedSharesItsLineWithTheNext) {
  IsolatedEnvironment env;
  host::applyApplicationType(1);
  host::log("first half: ");
  host::log("%s\n", "rest with 100% kept");
  std::vector<std::string> fileLines = lines(readFile(env.profileLogFolder() + "TwPlugins_FMPro.log"));
  // A message without a line feed leaves its line open. The next message still gets its own prefix
  // on that same line, and a % inside an argument is written as it is.
  ASSERT_EQ(fileLines.size(), 1u);
  EXPECT_TRUE(std::regex_match(fileLines[0], std::regex(R"(\(C\+\+ .{24}\) first half: \(C\+\+ .{24}\) rest with 100% kept)")))
      << fileLines[0];
}

TEST(Log, RemovedLogIsCreatedAgainAndUnopenableLogIsReported) {
  IsolatedEnvironment env;
  host::applyApplicationType(1);
  host::log("a\n");
  std::filesystem::remove(env.profileLogFolder() + "TwPlugins_FMPro.log");
  // A removed file is created again for the next line, which holds only the new message.
  host::log("b\n");
  EXPECT_EQ(messages(readFile(env.profileLogFolder() + "TwPlugins_FMPro.log")), std::vector<std::string>{"b"});

  // A folder where the file should be: the line is lost, reported, and the path forgotten.
  std::filesystem::remove(env.profileLogFolder() + "TwPlugins_FMPro.log");
  std::filesystem::create_directory(env.profileLogFolder() + "TwPlugins_FMPro.log");
  // forgetLogPath makes the next line work the path out again, so the open meets the directory in
  // the file's place.
  host::forgetLogPath();
  host::log("c\n");
  // After the failed open no path is kept, and the temporary log gives the error code.
  EXPECT_FALSE(host::currentLogPath());
  std::vector<std::string> temporary = messages(readFile(env.temporaryLog()));
  EXPECT_TRUE(std::regex_match(temporary.back(), std::regex(R"(Could not open log file at .*TwPlugins_FMPro\.log because of error code \d+)")))
      << temporary.back();
}

} // namespace
