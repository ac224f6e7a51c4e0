// What depends on the Java release the plug-in runs on, as FileMaker's users
// meet it: the security manager, and what the VM prints on standard error.
#include "e2e_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// Java 24 and later refuse every security manager.
bool runtimeRefusesSecurityManagers() { return testRuntimeRelease() >= 24; }

long linesContaining(const std::vector<std::string> &log, const std::string &text) {
  return std::count_if(log.begin(), log.end(),
                       [&](const std::string &line) { return line.find(text) != std::string::npos; });
}

TEST(RuntimeRelease, TheSecurityManagerGuardsItselfUntilShutdownOrTheBridgeWorksWithoutOne) {
  PluginRun run{testPlugin()};
  ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
  const bool refused = runtimeRefusesSecurityManagers();
  const std::vector<std::string> started = run.log();
  EXPECT_EQ(linesContaining(started, "Ternwick custom SecurityManager has been installed"), refused ? 0 : 1);
  EXPECT_EQ(linesContaining(started, "CONFIG: Running without a security manager: Java " +
                                         std::to_string(testRuntimeRelease()) +
                                         " refused to install one (Setting a Security Manager is not supported)"),
            refused ? 1 : 0);
  EXPECT_EQ(linesContaining(started, "UnsupportedOperationException"), 0) << "told in one line, without a stack trace";
  EXPECT_EQ(linesContaining(started, "at java.base/java.lang.System.setSecurityManager"), 0);

  EXPECT_EQ(run.text("PlinthTestReplaceSecurityManager"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"),
            refused ? "Setting a Security Manager is not supported"
                    : "You cannot change the security manager once it is installed by the Ternwick plugin library");
  EXPECT_EQ(run.text("PlinthTestEcho(\"still answering\")"), "still answering");
  run.session().shutdown();
  const std::vector<std::string> log = run.log();
  EXPECT_EQ(linesContaining(log, "setSecurityManager permitted because we are in shutdown mode"), refused ? 0 : 1);
  EXPECT_EQ(linesContaining(log, "Running without a security manager"), refused ? 1 : 0) << "once per VM";
  EXPECT_TRUE(contains(log, "CONFIG: PluginBridge shutdown finished"));
}

// The VM's own warnings on standard error (not the hosted log records, which
// the VM's default console handler also writes there, each after a line that
// names its logger's class).
std::vector<std::string> vmWarnings(const std::string &printed) {
  static const std::regex recordHeader(R"([A-Z][a-z]{2} \d{1,2}, \d{4} .* com\.kivro\.\S+ \S+)");
  std::vector<std::string> warnings;
  std::istringstream in(printed);
  std::string previous;
  for (std::string line; std::getline(in, line); previous = line) {
    const bool vmLine = line.starts_with("WARNING: ") && !std::regex_match(previous, recordHeader);
    if (vmLine || line.find("VM warning:") != std::string::npos) {
      warnings.push_back(line);
    }
  }
  return warnings;
}

// Whatever the VM prints on standard error may reach FileMaker's users. Java
// 17 warns four times that a security manager is deprecated (it still installs
// one); newer releases would warn that the plug-in's library uses native
// access, unless the VM was started to allow it.
TEST(RuntimeRelease, TheVmWarnsOnStandardErrorOnlyOfTheSecurityManagerOnSeventeen) {
  PluginRun run{testPlugin()};
  testing::internal::CaptureStderr();
  const auto answer = run.session().init(1);
  const std::string echoed = run.text("PlinthTestEcho(\"ok\")");
  run.session().shutdown();
  const std::string printed = testing::internal::GetCapturedStderr();
  ASSERT_EQ(answer, kCurrentExtnVersion);
  EXPECT_EQ(echoed, "ok");
  ASSERT_TRUE(contains(run.log(), "CONFIG: PluginBridge shutdown finished")) << "the capture covers the whole run";

  const std::vector<std::string> warnings = vmWarnings(printed);
  if (runtimeRefusesSecurityManagers()) {
    EXPECT_EQ(warnings, std::vector<std::string>{});
    return;
  }
  const std::string caller = "com.kivro.plinth.BridgeSecurityManager";
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "WARNING: A terminally deprecated method in java.lang.System has been called",
                          "WARNING: System::setSecurityManager has been called by " + caller + " (file:" +
                              testPlugin() + ")",
                          "WARNING: Please consider reporting this to the maintainers of " + caller,
                          "WARNING: System::setSecurityManager will be removed in a future release"}));
}

} // namespace
