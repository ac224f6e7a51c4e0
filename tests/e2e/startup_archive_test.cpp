// The class-data archive of the start-up classes: made once the first call has
// answered, used by the next VM, refused without a word when damaged, and left
// alone when the user chose archives of their own. A process holds one VM, so
// the VMs after the first are consoles started from here, in the same environment.
#include "e2e_support.h"

#include "../native/fmhost/console_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr char kArchiveToMake[] = "Class-data archive to make: ";
constexpr char kArchiveInUse[] = "Class-data archive in use: ";
// What a dynamic class-data archive begins with.
const std::string kArchiveMagic("\xa8\xab\x0b\xf0", 4);

std::string loggedPath(const std::vector<std::string> &log, const std::string &prefix) {
  for (auto line = log.rbegin(); line != log.rend(); ++line) {
    if (line->starts_with(prefix)) return line->substr(prefix.size());
  }
  return "";
}

std::string consoleOutput(PluginRun &run) { return run.env().root() + "/temp/quillet-console.log"; }

// The host lines of this process's start, then those of the consoles (which keep them with their output).
std::vector<std::string> hostLog(PluginRun &run) {
  std::vector<std::string> lines = run.log();
  for (std::string &line : testing_support::messages(testing_support::readFile(consoleOutput(run)))) {
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> archivesIn(const std::string &folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto &entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
  return names;
}

// The archive is made in the background; a loaded machine may take a while.
bool awaitFile(const std::string &path) {
  for (int tenths = 0; tenths < 1200 && !fs::exists(path); ++tenths) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return fs::exists(path);
}

// A console start with the class loading written to a file; answers that file's text.
std::string consoleClassLoading(PluginRun &run, fmhost::ConsoleRun &console, const std::string &userOptions = "") {
  const std::string classLog = run.env().root() + "/class-load.txt";
  fs::remove(classLog);
  ::setenv("JAVA_TOOL_OPTIONS", (userOptions + " -Xlog:class+load:file=" + classLog).c_str(), 1);
  console = fmhost::runConsole(quilletPlugin(), {"QuilletVersion"});
  ::unsetenv("JAVA_TOOL_OPTIONS");
  return testing_support::readFile(classLog);
}

// The runtime says what it thinks of an archive only in its log, never to the user.
void expectNoArchiveTalk(const fmhost::ConsoleRun &console) {
  EXPECT_EQ(console.out.find("cds"), std::string::npos) << console.out;
  EXPECT_EQ(console.err.find("cds"), std::string::npos) << console.err;
  EXPECT_EQ(console.err.find("shared archive"), std::string::npos) << console.err;
}

TEST(StartupArchive, MadeAfterTheFirstAnswerAndUsedByTheNextVm) {
  PluginRun run(quilletPlugin());
  run.env().useCacheFolder();
  ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
  const std::string archive = loggedPath(hostLog(run), kArchiveToMake);
  ASSERT_FALSE(archive.empty()) << "the first VM of a runtime and payload makes the archive";
  EXPECT_TRUE(archive.starts_with(run.env().pluginCacheFolder() + "startup-")) << archive;
  EXPECT_EQ(run.text("QuilletVersion"), "1.31");
  ASSERT_TRUE(awaitFile(archive));
  EXPECT_EQ(testing_support::readFile(archive).substr(0, 4), kArchiveMagic);
  EXPECT_EQ(archivesIn(run.env().pluginCacheFolder()).size(), 1u) << "no partial file is left behind";

  fmhost::ConsoleRun console;
  const std::string loading = consoleClassLoading(run, console);
  EXPECT_EQ(console.out, "1.31\n");
  EXPECT_EQ(loggedPath(hostLog(run), kArchiveInUse), archive);
  EXPECT_NE(loading.find("com.kivro.plinth.PluginBridge source: shared objects file (top)"), std::string::npos)
      << "the payload's classes come from the archive";
  expectNoArchiveTalk(console);
}

// A file of garbage is replaced by a new archive; one that only begins like an
// archive reaches the runtime, which refuses it: the plug-in starts and answers all the same.
TEST(StartupArchive, ADamagedArchiveIsRefusedSilently) {
  PluginRun run(quilletPlugin());
  run.env().useCacheFolder();
  fmhost::ConsoleRun console = fmhost::runConsole(quilletPlugin(), {"QuilletVersion"});
  ASSERT_EQ(console.out, "1.31\n");
  const std::string archive = loggedPath(hostLog(run), kArchiveToMake);
  ASSERT_FALSE(archive.empty());

  struct Case {
    const char *what;
    std::string bytes;
    const char *expectedPlan;
  };
  const std::string garbage(4096, '\x5a');
  for (const Case &damaged : {Case{"garbage", garbage, kArchiveToMake},
                              Case{"an archive's first bytes, then garbage", kArchiveMagic + garbage, kArchiveInUse}}) {
    SCOPED_TRACE(damaged.what);
    testing_support::writeFile(archive, damaged.bytes);
    const std::string loading = consoleClassLoading(run, console);
    EXPECT_EQ(console.out, "1.31\n");
    EXPECT_EQ(loggedPath(hostLog(run), damaged.expectedPlan), archive);
    EXPECT_EQ(loading.find("shared objects file (top)"), std::string::npos);
    expectNoArchiveTalk(console);
  }
}

TEST(StartupArchive, NoArchiveOptionWhenTheUserGaveOne) {
  PluginRun run(quilletPlugin());
  run.env().useCacheFolder();
  const std::string own = run.env().root() + "/own.jsa";
  fmhost::ConsoleRun console;
  for (const std::string &options : {"-XX:SharedArchiveFile=" + own, std::string("-Xshare:off")}) {
    SCOPED_TRACE(options);
    fs::remove(consoleOutput(run));
    consoleClassLoading(run, console, options);
    EXPECT_EQ(console.out, "1.31\n");
    const std::vector<std::string> log = hostLog(run);
    EXPECT_TRUE(contains(log, "No class-data archive for this runtime"));
    for (const std::string &line : log) {
      EXPECT_EQ(line.find("RecordDynamicDumpInfo"), std::string::npos) << line;
      EXPECT_EQ(line.find("-XX:SharedArchiveFile=" + run.env().pluginCacheFolder()), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(archivesIn(run.env().pluginCacheFolder()).empty());
}

} // namespace
