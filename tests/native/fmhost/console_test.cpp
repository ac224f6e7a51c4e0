#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "console/calculation_input.h"
#include "console/console_options.h"
#include "console/result_printer.h"
#include "console_run.h"
#include "objects/file_name_stream.h"

namespace fmhost {
namespace {

Text sample() {
  Text text = Text::fromUtf8("a<b\r&c");
  CharacterStyle style;
  style.face = face::kBold | face::kItalic;
  style.color = {255, 0, 16, 255};
  text.setStyle(style, 1, 2); // "<b"
  return text;
}

TEST(ResultPrinterTest, RendersStyledTextForEachOutput) {
  EXPECT_EQ(renderText(sample(), OutputStyle::Plain), "a<b\n&c");
  EXPECT_EQ(renderText(sample(), OutputStyle::Terminal), "a\033[1;3;38;2;255;0;16m<b\033[0m\n&c");
  EXPECT_EQ(renderText(sample(), OutputStyle::Html),
            "a<span style=\"color:#FF0010;font-weight:bold;font-style:italic\">&lt;b</span>"
            "<br>\n&amp;c");
}

TEST(ResultPrinterTest, HtmlKeepsRunsOfSpacesAndTabsVisible) {
  const std::pair<const char *, const char *> cases[] = {
      {"a b", "a b"},
      {"a  b", "a&nbsp;&nbsp;b"},
      {" a ", "&nbsp;a&nbsp;"},
      {"a\tb", "a<span style=\"white-space:pre\">\t</span>b"},
      {"a \r b", "a&nbsp;<br>\n&nbsp;b"},
  };
  for (const auto &[text, html] : cases) EXPECT_EQ(renderText(Text::fromUtf8(text), OutputStyle::Html), html) << text;
}

TEST(ResultPrinterTest, AnHtmlPageShowsEachCalculationItsResultAndTheLegend) {
  const std::string page = htmlPage({{"1 < 2", "1"}, {"x", renderText(sample(), OutputStyle::Html)}});
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">")) << page;
  EXPECT_TRUE(page.ends_with("</body>\n</html>\n")) << page;
  EXPECT_NE(page.find("<div class=\"calc\">1 &lt; 2</div>\n<div class=\"result\">1</div>"), std::string::npos);
  EXPECT_NE(page.find("<div class=\"result\">a<span style=\"color:#FF0010;font-weight:bold;font-style:italic\">"
                      "&lt;b</span><br>\n&amp;c</div>"),
            std::string::npos);
  for (const char *legend : {"<span style=\"color:#00C800\">added</span>",
                             "<span style=\"color:#C80000;text-decoration:line-through\">deleted</span>",
                             "<span style=\"color:#0000C8\">modified</span>"}) {
    EXPECT_NE(page.find(legend), std::string::npos) << legend;
  }
}

TEST(ResultPrinterTest, HtmlCarriesEveryFaceAndTheSize) {
  struct Case {
    uint16_t face;
    uint16_t size;
    const char *css;
  };
  const Case cases[] = {
      {face::kStrikethrough, 12, "color:#000000;text-decoration:line-through"},
      {face::kUnderline | face::kStrikethrough, 12, "color:#000000;text-decoration:underline line-through"},
      {face::kDoubleUnderline, 12, "color:#000000;text-decoration:underline;text-decoration-style:double"},
      {face::kWordUnderline | face::kSmallCaps, 12, "color:#000000;text-decoration:underline;font-variant:small-caps"},
      {face::kTitlecase, 12, "color:#000000;text-transform:capitalize"},
      {face::kUppercase | face::kSuperscript, 12, "color:#000000;text-transform:uppercase;vertical-align:super"},
      {face::kLowercase | face::kSubscript, 20, "color:#000000;text-transform:lowercase;vertical-align:sub;font-size:20pt"},
  };
  for (const Case &c : cases) {
    Text text = Text::fromUtf8("x");
    CharacterStyle style;
    style.face = c.face;
    style.size = c.size;
    text.setStyle(style, 0, 1);
    EXPECT_EQ(renderText(text, OutputStyle::Html), std::string("<span style=\"") + c.css + "\">x</span>")
        << "face " << c.face;
  }
}

TEST(ResultPrinterTest, ContainersPrintAsASummaryAndWriteTheirFileSafely) {
  Container container;
  container.add(QuadChar::fromString("FNAM"), encodeFileNameStream(u"..\\evil.txt"));
  container.add(QuadChar::fromString("FILE"), {'o', 'k'});
  EXPECT_EQ(containerSummary(container), "container ..\\evil.txt: FNAM 22 bytes, FILE 2 bytes");
  EXPECT_EQ(containerSummary(Container()), "container: empty");

  const std::string directory = ::testing::TempDir();
  std::string error;
  const auto path = writeContainerFile(container, directory.substr(0, directory.size() - 1), error);
  ASSERT_TRUE(path) << error;
  EXPECT_EQ(*path, directory + "evil.txt"); // the stored folder part is dropped
  std::stringstream written;
  written << std::ifstream(*path).rdbuf();
  EXPECT_EQ(written.str(), "ok");

  Container nameOnly;
  nameOnly.add(QuadChar::fromString("FNAM"), encodeFileNameStream(u"x"));
  EXPECT_FALSE(writeContainerFile(nameOnly, directory, error));
}

TEST(ConsoleOptionsTest, ParsesTheCommandLineAndRejectsNonsense) {
  std::string error;
  const auto options = parseConsoleOptions(
      {"--plugin", "p.so", "--html", "--app-type", "3", "--get", "ScriptName=Go", "1+1", "-2"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->pluginPath, "p.so");
  EXPECT_TRUE(options->html);
  EXPECT_EQ(options->applicationType, 3);
  EXPECT_EQ(options->getValues[0], (std::pair<std::string, std::string>{"ScriptName", "Go"}));
  EXPECT_EQ(options->expressions, (std::vector<std::string>{"1+1", "-2"}));

  const std::vector<std::vector<std::string>> bad = {
      {"1+1"}, {"--plugin"}, {"--plugin", "p.so", "--app-type", "x", "1"},
      {"--plugin", "p.so", "--frobnicate", "1"}, {"--plugin", "p.so", "--get", "=1", "1"},
      {"--plugin", "p.so", "--sessions", "0", "1"}, {"--plugin", "p.so", "--sessions", "65", "1"},
      {"--plugin", "p.so", "--sessions", "2x", "1"},
      {"--plugin", "p.so", "--sessions", "2", "--html-page", "p.html", "1"}};
  for (const auto &args : bad) EXPECT_FALSE(parseConsoleOptions(args, error)) << args.back();
  EXPECT_TRUE(parseConsoleOptions({"--plugin", "p.so", "--info"}, error));
  EXPECT_TRUE(parseConsoleOptions({"--plugin", "p.so"}, error)); // calculations from standard input
}

ConsoleRun runFake(const std::vector<std::string> &args, const std::string &input = "") {
  return runConsole(FAKE_PLUGIN_PATH, args, input);
}

// Every failure names the calculation, FileMaker's code and the reason, on
// standard error, and the calculations after it still run.
TEST(ConsoleRunTest, FailuresShowTheCalculationTheCodeAndTheReason) {
  struct Case {
    const char *calculation;
    const char *report;
  };
  const Case cases[] = {
      {"FakeEcho(1; 2; 3)", "error 1202 in FakeEcho(1; 2; 3): too many arguments for FakeEcho\n"},
      {"FakeEcho()", "error 1201 in FakeEcho(): too few arguments for FakeEcho\n"},
      {"Nope(1)", "error 1208 in Nope(1): no function named Nope\n"},
      {"FakeFail(7)", "error 7 in FakeFail(7): FakeFail answered error 7\n"},
      {"\"open", "error 1206 in \"open: text not closed with a quotation mark\n"},
  };
  for (const Case &c : cases) {
    const ConsoleRun run = runFake({c.calculation, "1+1"});
    EXPECT_EQ(run.err, c.report);
    EXPECT_EQ(run.out, "2\n") << c.calculation;
    EXPECT_EQ(run.status, 1) << c.calculation;
  }
  // A long calculation with line breaks is shown on one shortened line.
  const ConsoleRun run = runFake({"Nope(\n\"" + std::string(200, 'x') + "\")"});
  EXPECT_EQ(run.err, "error 1208 in Nope( \"" + std::string(73, 'x') + "…: no function named Nope\n");
}

// Only with --last-error does the console ask the plug-in's last-error
// function, found among the registered ones, and only after ERROR.
TEST(ConsoleRunTest, LastErrorIsShownNextToErrorOnlyWhenAsked) {
  const ConsoleRun asked = runFake({"--last-error", "FakeEcho(\"ERROR\")", "FakeEcho(\"fine\")", "FakeLastError"});
  EXPECT_EQ(asked.out, "ERROR\nfine\nthe fake's last error (2)\n");
  EXPECT_EQ(asked.err, "FakeLastError: the fake's last error (1)\n");
  EXPECT_EQ(asked.status, 0);

  const ConsoleRun plain = runFake({"FakeEcho(\"ERROR\")", "FakeLastError"});
  EXPECT_EQ(plain.out, "ERROR\nthe fake's last error (1)\n");
  EXPECT_EQ(plain.err, "");
}

// Calculations from a file, each over as many lines as it stays open, or
// whole, and from standard input; a result is printed whole, NUL and all.
TEST(ConsoleRunTest, CalculationsFromFilesAndStandardInput) {
  const std::string path = ::testing::TempDir() + "console_calculations.txt";
  std::ofstream(path, std::ios::binary) << "1+1\r\n\n  \nFakeEcho(\"a\" & Char(100000) & \"b\")\nList(\"x\";\n\"y\")";
  const std::string lets = ::testing::TempDir() + "console_lets.txt";
  std::ofstream(lets, std::ios::binary)
      << "Let ( [\n  x = 1 ;  // the first\n\n  y = \"(\" ] ;\n  /* a ( comment\n  */ x & y\n)\n"
         "1 +\n2\n;\nLength(\"a\n;\nb\")\n3\n;\n;\n(1\n;\n4\n";
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  } cases[] = {
      {{"0", "-f", path}, "", "0\n2\n" + std::string("a\0\x01" "b\n", 5) + "x\ny\n"},
      {{"-f", lets}, "", "1(\n3\n5\n3\n4\n"},
      {{"--whole", "-"}, "List(\"x\";\n\"y\")\n", "x\ny\n"},
      {{"-f", "-"}, "1\n2\n", "1\n2\n"},
      {{}, "3\n\n4\n", "3\n4\n"}, // no calculation and no terminal: standard input
  };
  for (const auto &c : cases) {
    const ConsoleRun run = runFake(c.args, c.input);
    EXPECT_EQ(run.out, c.out) << c.input;
  }
  // A calculation left open ends at a line holding only ";", and the next one runs.
  EXPECT_EQ(runFake({"-f", lets}).err, "error 1207 in (1: missing \")\"\n");
  const ConsoleRun missing = runFake({"-f", "/nonexistent/calculations"});
  EXPECT_EQ(missing.err, "cannot read /nonexistent/calculations\n");
  EXPECT_EQ(missing.status, 1);
}

// --sessions N runs a file's calculations in N sessions at once, each with
// its own session id, and prints them session by session.
TEST(ConsoleRunTest, SessionsRunAFileAtOnceAndPrintSessionBySession) {
  const std::string path = ::testing::TempDir() + "console_sessions.txt";
  std::ofstream(path, std::ios::binary) << "FakeMeet(3)\nFakeWhere\nFakeFail(7)\nFakeEcho(\"ERROR\")\n";
  const ConsoleRun run = runFake({"--sessions", "3", "--last-error", "-f", path});
  std::string out, err;
  for (const std::string id : {"1", "2", "3"}) {
    const std::string prefix = "session " + id + ": ";
    out += prefix + "met\n" + prefix + "session " + id + " file 1\n" + prefix + "ERROR\n";
    err += prefix + "error 7 in FakeFail(7): FakeFail answered error 7\n";
    err += prefix + "FakeLastError: the fake's last error (n)\n";
  }
  EXPECT_EQ(run.out, out) << "every session met the others and printed in order";
  // The sessions ask for their last errors in whichever order they come.
  EXPECT_EQ(std::regex_replace(run.err, std::regex(R"(error \(\d\))"), "error (n)"), err);
  EXPECT_EQ(run.status, 1);

  const ConsoleRun fromInput = runFake({"--sessions", "2"}, "FakeWhere\nFakeEcho(\"a¶b\")\n");
  EXPECT_EQ(fromInput.out, "session 1: session 1 file 1\nsession 1: a\nsession 1: b\n"
                           "session 2: session 2 file 1\nsession 2: a\nsession 2: b\n")
      << "calculations from standard input; every line of a result says whose it is";
}

// At a terminal: a prompt, Tab completes a registered name, the up arrow
// brings the last line back, Ctrl-D ends the session cleanly.
TEST(ConsoleRunTest, ThePromptEditsCompletesAndRemembers) {
  const ConsoleRun run = runConsoleAtTerminal(FAKE_PLUGIN_PATH, {"FakeEcho(\"a\"; 1+1)", "FakeLastE\t", "\x1b[A"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.lineModeAfter);
  size_t at = 0;
  for (const char *shown : {"a2", "the fake's last error (1)", "the fake's last error (2)"}) {
    at = run.out.find(shown, at);
    ASSERT_NE(at, std::string::npos) << shown << " missing from:\n" << run.out;
  }
}

// Keys typed while a calculation runs wait for the next prompt: a Ctrl-D
// typed ahead ends the session there, as one typed at the prompt does.
TEST(ConsoleRunTest, ACtrlDTypedDuringACalculationEndsTheSession) {
  const ConsoleRun run = runConsoleAtTerminal(FAKE_PLUGIN_PATH, {"FakePause(1000)"}, EndOfInput::TypedAhead);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.lineModeAfter);
}

// Ctrl-C during a long calculation cancels it and gives the prompt back
// with the session alive; Ctrl-C twice at an empty prompt ends the session
// cleanly and leaves the terminal as the shell needs it.
TEST(ConsoleRunTest, CtrlCCancelsTheCalculationAndTwiceAtThePromptEnds) {
  using S = TerminalStep;
  const ConsoleRun run = runTerminalConversation(FAKE_PLUGIN_PATH, {
      {S::WaitFor, "quillet> "}, {S::Type, "FakePause(5000)\r"}, {S::WaitPause, ""}, {S::Type, "\x03"},
      {S::WaitFor, "cancelled"}, {S::WaitFor, "quillet> "}, {S::Type, "FakeEcho(\"still here\")\r"},
      {S::WaitFor, "still here"}, {S::WaitFor, "quillet> "}, {S::Type, "\x03"},
      {S::WaitFor, "Ctrl-C again or Ctrl-D ends the session"}, {S::WaitFor, "quillet> "}, {S::Type, "\x03"}});
  EXPECT_EQ(run.status, 1) << "a cancelled calculation counts as failed\n" << run.out;
  EXPECT_TRUE(run.lineModeAfter);
}

// At the prompt a calculation goes on over lines while it is open, shown by
// the second prompt; Tab completes a name and shows its prototype; "help
// NAME" shows a function's prototype and argument counts; ERROR shows the
// last error beneath it; history survives a restart.
TEST(ConsoleRunTest, ThePromptTakesCalculationsOverLinesHelpsAndRemembersAcrossSessions) {
  using S = TerminalStep;
  const std::string home = ::testing::TempDir() + "console_home_" + std::to_string(::getpid());
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  const ConsoleRun first = runTerminalConversation(FAKE_PLUGIN_PATH, {
      {S::WaitFor, "quillet> "}, {S::Type, "Let ( [\r"}, {S::WaitFor, "    ...> "}, {S::Type, "x = 20 ;\r"},
      {S::WaitFor, "    ...> "}, {S::Type, "y = 22 ] ;\r"}, {S::WaitFor, "    ...> "}, {S::Type, "x + y )\r"},
      {S::WaitFor, "42"}, {S::WaitFor, "quillet> "}, {S::Type, "FakePa\t"}, {S::WaitFor, "FakePause( milliseconds )"},
      {S::Type, "\x15Substi\t"}, {S::WaitFor, "Substitute ( text ; searchString ; replaceString )"},
      {S::Type, "\x15help fakeecho\r"}, {S::WaitFor, "FakeEcho( text {; suffix } ) 1..2"}, {S::WaitFor, "quillet> "},
      {S::Type, "help LET\r"}, {S::WaitFor, "Names values for the calculation"}, {S::WaitFor, "quillet> "},
      {S::Type, "FakeEcho(\"ERROR\")\r"}, {S::WaitFor, "FakeLastError: the fake's last error"},
      {S::WaitFor, "quillet> "}, {S::Type, "\x04"}}, {"HOME=" + home});
  EXPECT_EQ(first.status, 0) << first.out;
  const ConsoleRun second = runTerminalConversation(FAKE_PLUGIN_PATH, {
      {S::WaitFor, "quillet> "}, {S::Type, "\x1b[A\x1b[A\x1b[A\x1b[A\r"}, {S::WaitFor, "42"}, {S::WaitFor, "quillet> "},
      {S::Type, "\x04"}}, {"HOME=" + home});
  EXPECT_EQ(second.status, 0) << "the Let typed in the last session came back\n" << second.out;
  std::filesystem::remove_all(home);
}

TEST(ConsoleRunTest, AnHtmlPageIsWrittenWithEveryCalculation) {
  const std::string path = ::testing::TempDir() + "console_page.html";
  const ConsoleRun run = runFake({"--html-page", path, "FakeEcho(\"a  b\")", "Nope"});
  EXPECT_EQ(run.out, "a  b\n"); // standard output stays plain
  std::stringstream page;
  page << std::ifstream(path).rdbuf();
  EXPECT_NE(page.str().find("<div class=\"calc\">FakeEcho(\"a&nbsp;&nbsp;b\")</div>\n<div class=\"result\">a&nbsp;&nbsp;b</div>"),
            std::string::npos) << page.str();
  EXPECT_NE(page.str().find("<div class=\"result\">error 102 in Nope: no field or constant named Nope</div>"),
            std::string::npos) << page.str();
}

TEST(ConsoleRunTest, HelpAndInfoOnOneFunction) {
  const ConsoleRun help = runFake({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, kConsoleUsage);
  EXPECT_EQ(help.err, "");

  const ConsoleRun one = runFake({"--info", "fakeecho"});
  EXPECT_EQ(one.out, "FakeEcho( text {; suffix } ) 1..2\n");
  EXPECT_EQ(one.status, 0);
  const ConsoleRun none = runFake({"--info", "Nope"});
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "no function named Nope\n");
  EXPECT_EQ(none.status, 1);
}

} // namespace
} // namespace fmhost
