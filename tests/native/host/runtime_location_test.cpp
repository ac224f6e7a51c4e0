#include "host_state.h"
#include "runtime_location.h"
#include "test_support.h"
#include "vm_state.h"

#include <gtest/gtest.h>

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
                     std::string(kJre) + "CurrentVersion=sz:1.6\n[Software\\JavaSoft\\Java Runtime Environment\\1.6]\nJavaHome=sz:/j\nRuntimeLib=sz:/j/missing/libjvm.so\n", 8},
        LocationCase{"value too long for the registry read",
                     std::string(kJre) + "CurrentVersion=sz:" + std::string(260, 'v') + "\n", 3},
        LocationCase{"located",
                     std::string(kJre) + "CurrentVersion=sz:1.6\n[Software\\JavaSoft\\Java Runtime Environment\\1.6]\nJavaHome=sz:/j\nRuntimeLib=sz:$TINY\n", 0}};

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

} // namespace
