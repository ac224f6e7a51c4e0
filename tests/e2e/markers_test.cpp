// Marker files in the maker's data folder steer the options of a new VM.
#include "e2e_support.h"

#include "app/host_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

using namespace e2e;
using testing_support::writeFile;

namespace {

// The logged option list: the lines "N: option".
std::vector<std::string> options(const std::vector<std::string> &log) {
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

std::string bootClassPath() {
  const char *home = std::getenv("JAVA_HOME");
  std::string lib = std::string(home != nullptr ? home : "/usr/lib/jvm/default-java") + "/lib";
  return "-Xbootclasspath/a:" + lib + "/deploy.jar:" + lib + "/plugin.jar:" + lib + "/javaws.jar";
}

TEST(Markers, DebugAloneOnFileMakerPro) {
  PluginRun run(testPlugin());
  writeFile(run.env().markerFolder() + "debug", "");
  ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
  std::vector<std::string> log = run.log();
  EXPECT_TRUE(contains(log, "Enabling debugger"));
  EXPECT_TRUE(contains(log, "Enabling Java debugger on port 4410"));
  EXPECT_EQ(options(log), (std::vector<std::string>{"-Xdebug",
                                                    "-Xrunjdwp:transport=dt_socket,address=4410,server=y,suspend=n",
                                                    "-Xmx96m", "-Djava.class.path=noclasspath", "vfprintf",
                                                    bootClassPath()}));
  run.session().shutdown();
}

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
  EXPECT_EQ(list.front(), "-agentlib:yjpagent") << "no debugger option";
  EXPECT_FALSE(contains(list, "-Xdebug"));
  EXPECT_EQ(countOf(log, "Profiler agent yjpagent not found in "), 1);
  EXPECT_EQ(countOf(log, "Error while creating JVM: -1"), 1);
  EXPECT_EQ(fmhost::HostState::instance().messageBoxes().size(), 1u);
}

TEST(Markers, ConfiguredHeapSizeTakesEffect) {
  PluginRun run(testPlugin());
  writeFile(run.env().markerFolder() + "memorysize", "512\r\n");
  ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
  std::vector<std::string> log = run.log();
  EXPECT_TRUE(contains(log, "Found custom memory file, -Xmx512m"));
  std::vector<std::string> list = options(log);
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0], "-Xmx96m");
  EXPECT_EQ(list[1], "-Xmx512m");
  EXPECT_GT(std::stol(run.text("PlinthTestMaxMemory")), 400);
  run.session().shutdown();
}

TEST(Markers, UnreadableHeapSizeRefusesInitWithoutEndingTheProcess) {
  PluginRun run(testPlugin());
  writeFile(run.env().markerFolder() + "memorysize", "lots\n");
  writeFile(run.env().markerFolder() + "headless", "");
  EXPECT_EQ(run.session().init(1), -2);
  std::vector<std::string> log = run.log();
  EXPECT_TRUE(contains(log, "Forcing headless mode"));
  EXPECT_TRUE(contains(options(log), "-Djava.awt.headless=true"));
  EXPECT_EQ(countOf(log, "Error while creating JVM: "), 1);
  EXPECT_TRUE(fmhost::HostState::instance().messageBoxes().empty()) << "the forced headless mode shows no error box";
}

} // namespace
