#include "host_state.h"
#include "runtime_location.h"
#include "test_support.h"
#include "vm_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include <cstdlib>

using namespace testing_support;

namespace {

const char kJre[] = "[Software\\JavaSoft\\Java Runtime Environment]\n";

struct LocationCase {
  const char *description;
  std::string registry;
  int error; // 0: located
};

class RuntimeLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(RuntimeLocation, ReportsEachMissingStepWithItsNumber) {
  IsolatedEnvironment env;
  const LocationCase &c = GetParam();
  std::string registry = c.registry;
  size_t at = registry.find("$TINY");
  if (at != std::string::npos) {
    registry.replace(at, 5, TINY_MODULE_PATH);
  }
  env.writeRegistry(registry);
  host::state().vmError.reset();
  vm::locateJavaRuntime();
  std::vector<std::string> log = messages(readFile(env.profileLogFolder() + "miscellaneous.log"));
  ASSERT_EQ(log.size(), 1u) << c.description;
  if (c.error == 0) {
    EXPECT_FALSE(host::state().vmError) << c.description;
    EXPECT_EQ(log[0], std::string("Found JVM dll at ") + TINY_MODULE_PATH);
    EXPECT_NE(vm::state().runtimeLibrary, nullptr);
  } else {
    ASSERT_TRUE(host::state().vmError) << c.description;
    EXPECT_EQ(*host::state().vmError, vm::runtimeErrorText(c.error)) << c.description;
    EXPECT_EQ(log[0], vm::runtimeErrorText(c.error)) << c.description;
  }
}

std::ostream &operator<<(std::ostream &out, const LocationCase &c) { return out << c.description; }

const LocationCase kRuntimeLocation[] = {
        LocationCase{"no key", "", 2},
        LocationCase{"no CurrentVersion", std::string(kJre) + "Other=sz:1\n", 3},
        LocationCase{"CurrentVersion stored as a number", std::string(kJre) + "CurrentVersion=dword:17\n", 3},
        LocationCase{"no subkey", std::string(kJre) + "CurrentVersion=sz:1.6\n", 4},
        LocationCase{"no JavaHome",
                     std::string(kJre) + "CurrentVersion=sz:1.6\n[Software\\JavaSoft\\Java Runtime Environment\\1.6]\nX=sz:y\n", 5},
        LocationCase{"no RuntimeLib",
                     std::string(kJre) + "CurrentVersion=sz:1.6\n[Software\\JavaSoft\\Java Runtime Environment\\1.6]\nJavaHome=sz:/j\n", 6},
        LocationCase{"RuntimeLib without a separator",
                     std::string(kJre) + "CurrentVersion=sz:1.6\n[Software\\JavaSoft\\Java Runtime Environment\\1.6]\nJavaHome=sz:/j\nRuntimeLib=sz:jvm.so\n", 7},
        LocationCase{"library gone",
                     std::string(kJre) + "CurrentVersion=sz:17\n[Software\\JavaSoft\\Java Runtime Environment\\17]\nJavaHome=sz:/j\nRuntimeLib=sz:/j/missing/libjvm.so\n", 8},
        LocationCase{"value too long for the registry read",
                     std::string(kJre) + "CurrentVersion=sz:" + std::string(260, 'v') + "\n", 3},
        LocationCase{"located",
                     std::string(kJre) + "CurrentVersion=sz:17\n[Software\\JavaSoft\\Java Runtime Environment\\17]\nJavaHome=sz:/j\nRuntimeLib=sz:$TINY\n", 0}};

INSTANTIATE_TEST_SUITE_P(Cases, RuntimeLocation, ::testing::ValuesIn(kRuntimeLocation));

TEST(RuntimeLocationPath, AppendsBinAndRuntimeFoldersWithTheListSeparator) {
  IsolatedEnvironment env;
  env.writeRegistry(std::string(kJre) +
                    "CurrentVersion=sz:1.6\n[Software\\JavaSoft\\Java Runtime Environment\\1.6]\n"
                    "JavaHome=sz:/opt/jre6\nRuntimeLib=sz:/opt/jre6/bin/client/libjvm.so\n");
  ::unsetenv("PATH");
  vm::locateJavaRuntime();
  EXPECT_STREQ(std::getenv("PATH"), ":/opt/jre6/bin:/opt/jre6/bin/client");
  EXPECT_EQ(vm::state().libDirectory, "/opt/jre6/lib");
  ::setenv("PATH", "/usr/bin:", 1);
  vm::locateJavaRuntime();
  EXPECT_STREQ(std::getenv("PATH"), "/usr/bin:/opt/jre6/bin:/opt/jre6/bin/client") << "no second separator";

  // A home that already ends in the separator gets no second one.
  env.writeRegistry(std::string(kJre) +
                    "CurrentVersion=sz:1.6\n[Software\\JavaSoft\\Java Runtime Environment\\1.6]\n"
                    "JavaHome=sz:/opt/jre6/\nRuntimeLib=sz:/opt/jre6/bin/client/libjvm.so\n");
  ::setenv("PATH", "/usr/bin", 1);
  vm::locateJavaRuntime();
  EXPECT_EQ(vm::state().libDirectory, "/opt/jre6/lib");
  EXPECT_STREQ(std::getenv("PATH"), "/usr/bin:/opt/jre6/bin:/opt/jre6/bin/client");
}

TEST(RuntimeLocationVersion, RuntimesOlderThanTheMinimumAreRefusedBeforeLoading) {
  IsolatedEnvironment env;
  const std::string home = env.root() + "/jre/";
  std::filesystem::create_directories(home);
  struct {
    const char *currentVersion;
    const char *release; // nullptr: no release file
    bool refused;
  } cases[] = {{"1.8", nullptr, true},          {"17", "JAVA_VERSION=\"11.0.2\"\n", true},
               {"1.6", "JAVA_VERSION=\"21.0.1\"\n", false}, {"17", nullptr, false},
               {"custom", nullptr, false}};
  for (const auto &c : cases) {
    std::filesystem::remove(home + "release");
    if (c.release != nullptr) {
      writeFile(home + "release", c.release);
    }
    env.writeRegistry(std::string(kJre) + "CurrentVersion=sz:" + c.currentVersion +
                      "\n[Software\\JavaSoft\\Java Runtime Environment\\" + c.currentVersion +
                      "]\nJavaHome=sz:" + home + "\nRuntimeLib=sz:" + TINY_MODULE_PATH + "\n");
    host::state().vmError.reset();
    vm::state().runtimeLibrary = nullptr;
    vm::locateJavaRuntime();
    const std::string label = std::string(c.currentVersion) + " " + (c.release ? c.release : "");
    if (c.refused) {
      ASSERT_TRUE(host::state().vmError) << label;
      EXPECT_EQ(*host::state().vmError, vm::runtimeErrorText(1)) << label;
      EXPECT_TRUE(host::state().vmError->starts_with("Ternwick plugins require Java 17 or later")) << label;
      EXPECT_EQ(vm::state().runtimeLibrary, nullptr) << label;
    } else {
      EXPECT_FALSE(host::state().vmError) << label;
      EXPECT_NE(vm::state().runtimeLibrary, nullptr) << label;
    }
  }
}

} // namespace
