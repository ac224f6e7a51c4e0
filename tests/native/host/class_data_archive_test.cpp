/*
 * Checks two things: the planner that picks class-data archive options for the Java VM, and the
 * key that names the archive file. The planner takes a cache folder, a key, the runtime's major
 * version and the user's own VM options. It answers with options that record a dynamic dump,
 * options that use the archive at the folder's startup-<key>.jsa, or no options at all. The key is
 * derived from the runtime home with its release file, the runtime library and the plug-in file.
 */
#include "class_data_archive.h"
#include "platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testing_support;

namespace {

// One row of the plan table. what labels the trace, runtime is the VM's major version, and
// expected is the option list the plan must hold.
struct ArchiveCase {
  const char *what;
  int runtime;
  std::string userOptions;
  std::string fileBytes; // empty: no file at the archive's path
  std::vector<std::string> expected;
};

TEST(ClassDataArchive, PlanFollowsTheRuntimeTheUsersOptionsAndTheFileFound) {
  IsolatedEnvironment env;
  const std::string folder = env.root() + TEST_SEP "cache";
  std::filesystem::create_directories(folder);
  const std::string path = folder + TEST_SEP "startup-k1.jsa";
  // The table expects these 17 bytes to be taken as an existing archive, while ordinary text in
  // the file is recorded again.
  const std::string archive("\xa8\xab\x0b\xf0 and the rest", 17);
  const std::vector<std::string> record = {"-XX:+RecordDynamicDumpInfo", "-Xlog:cds*=off"};
  const std::vector<std::string> use = {"-XX:SharedArchiveFile=" + path, "-Xlog:cds*=off"};
  const ArchiveCase cases[] = {
      {"no file yet", 17, "", "", record},
      {"an archive", 25, "", archive, use},
      {"garbage is made again", 17, "", "garbage, not an archive", record},
      {"a runtime before 17", 11, "", archive, {}},
      {"the user's own archive", 17, "-Xmx1g -XX:SharedArchiveFile=/x.jsa", archive, {}},
      {"the user's sharing switched off", 21, "-Xshare:off", "", {}},
      {"the user's archive at exit", 21, "-XX:ArchiveClassesAtExit=/x.jsa", "", {}},
  };
  // The file is removed before each case, so one case's file never reaches the next.
  for (const ArchiveCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    if (!c.fileBytes.empty()) {
      writeFile(path, c.fileBytes);
    }
    vm::ArchiveInputs inputs{folder, "k1", c.runtime, c.userOptions};
    const vm::ArchivePlan plan = vm::planClassDataArchive(inputs);
    EXPECT_EQ(plan.options, c.expected);
    // A dump is wanted exactly when the plan is the record one. The archive path is reported only
    // when some options are planned.
    EXPECT_EQ(plan.dumpWanted, c.expected == record);
    EXPECT_EQ(plan.archivePath, c.expected.empty() ? "" : path);
  }
  // Without a cache folder nothing is planned, even for runtime 17.
  EXPECT_TRUE(vm::planClassDataArchive({std::nullopt, "k1", 17, ""}).options.empty()) << "no cache folder";
}

TEST(ClassDataArchive, KeyChangesWithThePayloadAndTheRuntime) {
  IsolatedEnvironment env;
  const std::string home = env.root() + TEST_SEP "jdk" TEST_SEP;
  std::filesystem::create_directories(home);
  writeFile(home + "release", "JAVA_VERSION=\"17.0.15\"\n");
  const std::string library = home + "libjvm.so";
  writeFile(library, "runtime");
  const std::string plugin = env.root() + TEST_SEP "Quillet.fmx";
  writeFile(plugin, "payload one");

  const std::string first = vm::archiveKey(home, library, plugin);
  // The key is 16 characters long and stays the same while its inputs are unchanged.
  EXPECT_EQ(first.size(), 16u);
  EXPECT_EQ(vm::archiveKey(home, library, plugin), first) << "the same pair, the same name";
  // Changing the plug-in's bytes changes the key, and so does changing the runtime version in the
  // release file.
  writeFile(plugin, "payload number two");
  const std::string rebuilt = vm::archiveKey(home, library, plugin);
  EXPECT_NE(rebuilt, first);
  writeFile(home + "release", "JAVA_VERSION=\"17.0.16\"\n");
  EXPECT_NE(vm::archiveKey(home, library, plugin), rebuilt);
}

} // namespace
