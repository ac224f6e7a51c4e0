/*
 * Tests the Java VM option list built from the marker files, the headless flag, the debug port,
 * the runtime library folder and the runtime's release. The tests fix the order: debugger lines or
 * the profiler agent, then the headless line, the default heap, any configured heap, the class
 * path, the vfprintf hook and the boot class path, and finally the options that depend on the
 * release. defaultHeapMegabytes and readMarkerFiles are checked on their own.
 */
#include "test_support.h"
#include "platform.h"
#include "vm_options.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testing_support;

namespace {

// Drops every field but text, so that whole lists compare as strings. The printHook flag is
// checked separately.
std::vector<std::string> texts(const std::vector<vm::VmOption> &options) {
  std::vector<std::string> result;
  for (const auto &option : options) {
    result.push_back(option.text);
  }
  return result;
}

// Built from the library folder /j/lib that each test passes to buildVmOptions.
const std::string kBoot = "-Xbootclasspath/a:/j/lib/deploy.jar:/j/lib/plugin.jar:/j/lib/javaws.jar";
// The default heap of this machine; its rule is checked on its own below.
const std::string kHeap =
    "-Xmx" + std::to_string(vm::defaultHeapMegabytes(platform::physicalMemoryBytes(), sizeof(void *))) + "m";

TEST(VmOptions, DefaultHeapIsAQuarterOfMemoryUpTo1GbOn64BitAnd96MbOn32Bit) {
  constexpr uint64_t kMb = 1024 * 1024;
  struct Case {
    uint64_t physical;
    size_t pointerBytes;
    int expected;
  } cases[] = {
      {24000 * kMb, 8, 1024}, {4096 * kMb, 8, 1024}, {2048 * kMb, 8, 512},
      {256 * kMb, 8, 96},     {0, 8, 96},            {24000 * kMb, 4, 96},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(vm::defaultHeapMegabytes(c.physical, c.pointerBytes), c.expected) << c.physical << " " << c.pointerBytes;
  }
}

TEST(VmOptions, DebugAloneOnDesktop) {
  IsolatedEnvironment env;
  vm::MarkerFiles markers;
  markers.debug = true;
  // The arguments are the markers, not headless, debug port 4410, the library folder and release
  // 17.
  auto options = vm::buildVmOptions(markers, false, 4410, "/j/lib", 17);
  EXPECT_EQ(texts(options), (std::vector<std::string>{
                                "-Xdebug", "-Xrunjdwp:transport=dt_socket,address=4410,server=y,suspend=n",
                                kHeap, "-Djava.class.path=noclasspath", "vfprintf", kBoot}));
  // The vfprintf entry is flagged as the print hook rather than as a plain option.
  EXPECT_TRUE(options[4].printHook);
  EXPECT_EQ(messages(readFile(env.profileLogFolder() + "miscellaneous.log")),
            std::vector<std::string>{"Enabling Java debugger on port 4410"});
}

TEST(VmOptions, OldRuntimeAlsoGetsTheExtensionFolders) {
  IsolatedEnvironment env;
  vm::MarkerFiles markers;
  markers.debug = true;
  auto options = vm::buildVmOptions(markers, true, 4412, "/j/lib", 8);
  // Six base entries, plus the headless line at index 2, plus the extension folders that release 8
  // adds last, make 8.
  ASSERT_EQ(options.size(), 8u);
  EXPECT_EQ(options[1].text, "-Xrunjdwp:transport=dt_socket,address=4412,server=y,suspend=n");
  EXPECT_EQ(options[2].text, "-Djava.awt.headless=true");
  EXPECT_EQ(options[7].text, "-Djava.ext.dirs=/j/lib/ext:/j/lib:/j/lib/deploy:/usr/java/packages/lib/ext:");
}

// The options that depend on the runtime's release close the list: the
// extension folders for 8 and older, native access for the releases that warn
// without it; an unknown release (0) gets neither.
TEST(VmOptions, RuntimeReleaseDecidesTheClosingOptions) {
  IsolatedEnvironment env;
  const std::string extDirs = "-Djava.ext.dirs=/j/lib/ext:/j/lib:/j/lib/deploy:/usr/java/packages/lib/ext:";
  const std::string nativeAccess = "--enable-native-access=ALL-UNNAMED";
  struct Case {
    int release;
    std::vector<std::string> closing;
  } cases[] = {
      {0, {kBoot}},  {8, {kBoot, extDirs}}, {17, {kBoot}},
      {21, {kBoot}}, {22, {kBoot, nativeAccess}}, {25, {kBoot, nativeAccess}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> expected{kHeap, "-Djava.class.path=noclasspath", "vfprintf"};
    expected.insert(expected.end(), c.closing.begin(), c.closing.end());
    // Empty markers give no debugger or profiler lines, so the list starts at the default heap.
    EXPECT_EQ(texts(vm::buildVmOptions(vm::MarkerFiles{}, false, 4410, "/j/lib", c.release)), expected)
        << "release " << c.release;
  }
}

TEST(VmOptions, ProfilerReplacesDebuggerAndConfiguredHeapComesAfterTheDefault) {
  IsolatedEnvironment env;
  vm::MarkerFiles markers;
  markers.debug = true;
  markers.profile = true;
  markers.memorySize = "512";
  auto options = vm::buildVmOptions(markers, false, 4410, "/j/lib", 17);
  // The profiler agent takes the place of both debugger lines even though debug is set. The
  // configured -Xmx512m follows the default heap.
  EXPECT_EQ(texts(options), (std::vector<std::string>{"-agentlib:yjpagent", kHeap, "-Xmx512m",
                                                      "-Djava.class.path=noclasspath", "vfprintf", kBoot}));
}

TEST(VmOptions, MarkerFilesAreReadFromTheFolder) {
  IsolatedEnvironment env;
  std::string folder = env.root() + "/markers/";
  // Only existence is checked, so a folder named debug sets the flag.
  std::filesystem::create_directories(folder + "debug"); // a folder counts too
  // Only the first line is used, with its CR stripped, so "512\r\n" gives 512.
  writeFile(folder + "memorysize", "512\r\nignored\n");
  vm::MarkerFiles markers = vm::readMarkerFiles(folder);
  EXPECT_TRUE(markers.debug);
  EXPECT_FALSE(markers.profile);
  EXPECT_FALSE(markers.headless);
  EXPECT_EQ(markers.memorySize, "512");

  writeFile(folder + "memorysize", "\n");
  EXPECT_EQ(vm::readMarkerFiles(folder).memorySize, "");
  auto options = vm::buildVmOptions(vm::readMarkerFiles(folder), false, 4410, "/j/lib", 17);
  // The debug folder still exists, so the two debugger lines plus the four base entries make 6.
  EXPECT_EQ(options.size(), 6u) << "an empty first line adds no heap option";
}

} // namespace
