// Marker files in the maker's data folder steer the options of a new VM.
#include "e2e_support.h"

#include "app/host_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <regex>

using namespace e2e;
using testing_support::writeFile;

namespace {

// The logged option list: the lines "N: option".
std::vector<std::string> options(const std::vector<std::string> &log) {
  // regex_match requires the whole line to fit "digits: rest", and the rest is captured. For
  // example, "3: -Xmx512m" gives "-Xmx512m". Lines with a prefix before the number are skipped.
  // The regex is static, so it is compiled once.
  static const std::regex optionLine(R"(\d+: (.*))");
  std::vector<std::string> result;
  std::smatch match;
  for (const std::string &line : log) {
    if (std::regex_match(line, match, optionLine)) {
      result.push_back(match[1]);
    }
  }
  return result;
}

// This machine's default heap: a quarter of its memory, at most 1 GB.
std::string defaultHeap() {
  // The first factor is cast to 64 bits before the multiply, so a large memory size cannot
  // overflow. For example, 16 GB gives 4096 MB, and a quarter of 256 MB gives 64 MB.
  const uint64_t quarterMb = static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) / 4 / (1024 * 1024);
  // The quarter is clamped into 96..1024 MB. With the figures above, 4096 becomes -Xmx1024m and 64
  // becomes -Xmx96m.
  return "-Xmx" + std::to_string(std::clamp<uint64_t>(quarterMb, 96, 1024)) + "m";
}

// The list's closing options: the boot class path, and native access for the
// plug-in's library on runtimes that warn without it.
std::vector<std::string> closingOptions() {
  // JAVA_HOME falls back to the default path, the same way as in the lifecycle version test.
  const char *home = std::getenv("JAVA_HOME");
  std::string lib = std::string(home != nullptr ? home : "/usr/lib/jvm/default-java") + "/lib";
  std::vector<std::string> closing{"-Xbootclasspath/a:" + lib + "/deploy.jar:" + lib + "/plugin.jar:" + lib + "/javaws.jar"};
  // The native-access option is expected only when the test runtime's release is 22 or later.
  if (testRuntimeRelease() >= 22) {
    closing.push_back("--enable-native-access=ALL-UNNAMED");
  }
  return closing;
}

// A debug marker alone on FileMaker Pro (init type 1) opens the debugger on port 4410, and the
// option list is compared exactly, in order.
TEST(Markers, DebugAloneOnFileMakerPro) {
  PluginRun run(testPlugin());
  writeFile(run.env().markerFolder() + "debug", "");
  ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
  std::vector<std::string> log = run.log();
  EXPECT_TRUE(contains(log, "Enabling debugger"));
  EXPECT_TRUE(contains(log, "Enabling Java debugger on port 4410"));
  // Debugger options come first, then the default heap, the class path and "vfprintf", and finally
  // the closing options added below.
  std::vector<std::string> expected{"-Xdebug", "-Xrunjdwp:transport=dt_socket,address=4410,server=y,suspend=n",
                                    defaultHeap(), "-Djava.class.path=noclasspath", "vfprintf"};
  for (const std::string &option : closingOptions()) {
    expected.push_back(option);
  }
  EXPECT_EQ(options(log), expected);
  run.session().shutdown();
}

// Init type 3 runs as the server, so the options are read from the server's log. Its debugger
// listens on 4412, and headless mode follows directly after it.
TEST(Markers, DebugOnServerUsesItsPortAndHeadlessMode) {
  PluginRun run(testPlugin());
  writeFile(run.env().markerFolder() + "debug", "");
  ASSERT_EQ(run.session().init(3), kCurrentExtnVersion);
  std::vector<std::string> list = options(run.log("Server"));
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[1], "-Xrunjdwp:transport=dt_socket,address=4412,server=y,suspend=n");
  EXPECT_EQ(list[2], "-Djava.awt.headless=true");
  run.session().shutdown();
}

// With both markers, the profiler replaces the debugger. The profiler agent is missing, so VM
// creation fails with -1, init returns -2, and one box is shown. The test then keeps running,
// which proves the process was not ended.
TEST(Markers, ProfilerSwitchesTheDebuggerOffAndAMissingAgentRefusesInitWithoutEndingTheProcess) {
  PluginRun run(testPlugin());
  writeFile(run.env().markerFolder() + "debug", "");
  writeFile(run.env().markerFolder() + "profile", "");
  EXPECT_EQ(run.session().init(1), -2);
  std::vector<std::string> log = run.log();
  EXPECT_TRUE(contains(log, "Enabling debugger"));
  EXPECT_TRUE(contains(log, "Enabling profiler"));
  std::vector<std::string> list = options(log);
  ASSERT_FALSE(list.empty());
  // The profiler agent must be the first option, and no -Xdebug may appear anywhere in the list.
  EXPECT_EQ(list.front(), "-agentlib:yjpagent") << "no debugger option";
  EXPECT_FALSE(contains(list, "-Xdebug"));
  EXPECT_EQ(countOf(log, "Profiler agent yjpagent not found in "), 1);
  EXPECT_EQ(countOf(log, "Error while creating JVM: -1"), 1);
  EXPECT_EQ(fmhost::HostState::instance().messageBoxes().size(), 1u);
}

TEST(Markers, ADefaultStartGetsAQuarterOfMemoryUpTo1Gb) {
  // The test is skipped below 4 GB, because a quarter of less memory never reaches the 1024 MB
  // bound. At exactly 4 GB the quarter is 1024.
  if (static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) < (4ull << 30)) {
    GTEST_SKIP() << "the 1 GB bound shows only with 4 GB of memory or more";
  }
  PluginRun run(testPlugin());
  ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
  EXPECT_TRUE(contains(options(run.log()), "-Xmx1024m"));
  const long maxMemory = std::stol(run.text("PlinthTestMaxMemory"));
  // The runtime reports somewhat less than -Xmx, so the check allows 900 to 1024 rather than
  // requiring exactly 1024.
  EXPECT_GT(maxMemory, 900) << "a 96 MB heap fails on a few megabytes of text";
  EXPECT_LE(maxMemory, 1024);
  run.session().shutdown();
}

TEST(Markers, ConfiguredHeapSizeTakesEffect) {
  PluginRun run(testPlugin());
  // The marker's trailing "\r\n" must be tolerated when the number is parsed.
  writeFile(run.env().markerFolder() + "memorysize", "512\r\n");
  ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
  std::vector<std::string> log = run.log();
  EXPECT_TRUE(contains(log, "Found custom memory file, -Xmx512m"));
  std::vector<std::string> list = options(log);
  ASSERT_GE(list.size(), 2u);
  // The default heap option stays first and the configured one follows. The runtime honours the
  // last -Xmx, so the 512 MB heap takes effect, as the check above 400 confirms.
  EXPECT_EQ(list[0], defaultHeap());
  EXPECT_EQ(list[1], "-Xmx512m");
  EXPECT_GT(std::stol(run.text("PlinthTestMaxMemory")), 400);
  run.session().shutdown();
}

TEST(Markers, UnreadableHeapSizeRefusesInitWithoutEndingTheProcess) {
  PluginRun run(testPlugin());
  // "lots" cannot be read as a size, so VM creation fails. The headless marker is also set, to
  // check that no box appears in that mode.
  writeFile(run.env().markerFolder() + "memorysize", "lots\n");
  writeFile(run.env().markerFolder() + "headless", "");
  EXPECT_EQ(run.session().init(1), -2);
  std::vector<std::string> log = run.log();
  EXPECT_TRUE(contains(log, "Forcing headless mode"));
  EXPECT_TRUE(contains(options(log), "-Djava.awt.headless=true"));
  EXPECT_EQ(countOf(log, "Error while creating JVM: "), 1);
  // In forced headless mode the failure reaches only the log, so the message box list stays empty.
  EXPECT_TRUE(fmhost::HostState::instance().messageBoxes().empty()) << "the forced headless mode shows no error box";
}

} // namespace
