#include "test_support.h"
#include "vm_options.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testing_support;

namespace {

std::vector<std::string> texts(const std::vector<vm::VmOption> &options) {
  std::vector<std::string> result;
  for (const auto &option : options) {
    result.push_back(option.text);
  }
  return result;
}

const std::string kBoot = "-Xbootclasspath/a:/j/lib/deploy.jar:/j/lib/plugin.jar:/j/lib/javaws.jar";

TEST(VmOptions, DebugAloneOnDesktop) {
  IsolatedEnvironment env;
  vm::MarkerFiles markers;
  markers.debug = true;
  auto options = vm::buildVmOptions(markers, false, 4410, "/j/lib", 17);
  EXPECT_EQ(texts(options), (std::vector<std::string>{
                                "-Xdebug", "-Xrunjdwp:transport=dt_socket,address=4410,server=y,suspend=n",
                                "-Xmx96m", "-Djava.class.path=noclasspath", "vfprintf", kBoot}));
  EXPECT_TRUE(options[4].printHook);
  EXPECT_EQ(messages(readFile(env.profileLogFolder() + "miscellaneous.log")),
            std::vector<std::string>{"Enabling Java debugger on port 4410"});
}

TEST(VmOptions, OldRuntimeAlsoGetsTheExtensionFolders) {
  IsolatedEnvironment env;
  vm::MarkerFiles markers;
  markers.debug = true;
  auto options = vm::buildVmOptions(markers, true, 4412, "/j/lib", 8);
  ASSERT_EQ(options.size(), 8u);
  EXPECT_EQ(options[1].text, "-Xrunjdwp:transport=dt_socket,address=4412,server=y,suspend=n");
  EXPECT_EQ(options[2].text, "-Djava.awt.headless=true");
  EXPECT_EQ(options[7].text, "-Djava.ext.dirs=/j/lib/ext:/j/lib:/j/lib/deploy:/usr/java/packages/lib/ext:");
}

TEST(VmOptions, ProfilerReplacesDebuggerAndConfiguredHeapComesAfterTheDefault) {
  IsolatedEnvironment env;
  vm::MarkerFiles markers;
  markers.debug = true;
  markers.profile = true;
  markers.memorySize = "512";
  auto options = vm::buildVmOptions(markers, false, 4410, "/j/lib", 17);
  EXPECT_EQ(texts(options), (std::vector<std::string>{"-agentlib:yjpagent", "-Xmx96m", "-Xmx512m",
                                                      "-Djava.class.path=noclasspath", "vfprintf", kBoot}));
}

TEST(VmOptions, MarkerFilesAreReadFromTheFolder) {
  IsolatedEnvironment env;
  std::string folder = env.root() + "/markers/";
  std::filesystem::create_directories(folder + "debug"); // a folder counts too
  writeFile(folder + "memorysize", "512\r\nignored\n");
  vm::MarkerFiles markers = vm::readMarkerFiles(folder);
  EXPECT_TRUE(markers.debug);
  EXPECT_FALSE(markers.profile);
  EXPECT_FALSE(markers.headless);
  EXPECT_EQ(markers.memorySize, "512");

  writeFile(folder + "memorysize", "\n");
  EXPECT_EQ(vm::readMarkerFiles(folder).memorySize, "");
  auto options = vm::buildVmOptions(vm::readMarkerFiles(folder), false, 4410, "/j/lib", 17);
  EXPECT_EQ(options.size(), 6u) << "an empty first line adds no heap option";
}

} // namespace
