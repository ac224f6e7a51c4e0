// The plug-in's life in one FileMaker process: init with a real VM,
// shutdown, a second init joining the running VM.
#include "e2e_support.h"

#include "app/host_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace e2e;

namespace {

// Init with type 1 must create a fresh VM, since none is running yet, and return
// kCurrentExtnVersion. After that, the bridge must answer the version calculation with the
// plug-in's own version text.
TEST(Lifecycle, InitStartsTheVmAndTheBridgeAnswersTheVersionOf64BitPlugins) {
  PluginRun run(quilletPlugin());
  // The loader's error is streamed into the failure, so a plug-in that cannot be opened says why
  // instead of failing at init.
  ASSERT_TRUE(run.session().loaded()) << run.session().error();
  EXPECT_EQ(run.session().init(1), kCurrentExtnVersion);
  // The log is read after init but before shutdown, so it holds only the start-up lines at this
  // point.
  std::vector<std::string> log = run.log();
  EXPECT_TRUE(contains(log, "No existing JVM found; creating one."));
  EXPECT_TRUE(contains(log, " *** INIT finished with result 53"));
  EXPECT_EQ(run.text("QuilletVersion"), "1.31");
  // Shutting down explicitly closes the VM inside the test rather than leaving it to the PluginRun
  // destructor.
  run.session().shutdown();
}

TEST(Lifecycle, ShutdownLogsItsStepsInOrderAndASecondInitJoinsTheVm) {
  PluginRun run(quilletPlugin());
  ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
  run.session().shutdown();
  std::vector<std::string> log = run.log();
  // The search for the ordered steps starts at the first "*** SHUTDOWN" line, so lines written
  // during init cannot satisfy it.
  auto shutdown = std::find_if(log.begin(), log.end(), [](const std::string &line) { return line.starts_with("*** SHUTDOWN"); });
  ASSERT_NE(shutdown, log.end());
  EXPECT_EQ(*shutdown, "*** SHUTDOWN Ternwick Quillet_FMPro ***");
  std::vector<std::string> expectedOrder = {
      "Tw Filemaker Plugin: Closing JVM...", "Deleted Global Reference to Plugin Bridge",
      "Deleted the Global Reference to Plugin Bridge Class", "Garbage collection #1...",
      "Garbage collection #1 finished", "Garbage collection #2...", "Garbage collection #2 finished",
      "Shutdown complete"};
  // Each step is searched for from where the previous one was found, so the steps must appear in
  // the listed order. If one step is missing, at becomes log.end() and every later step reports as
  // missing too; for example, a lost "Garbage collection #1..." fails all six lines after it.
  auto at = shutdown;
  for (const std::string &line : expectedOrder) {
    at = std::find(at, log.end(), line);
    EXPECT_NE(at, log.end()) << "missing or out of order: " << line;
  }
  // Shutdown must leave the session with no registered functions, so the second init below
  // registers them again from scratch.
  EXPECT_TRUE(run.session().functions().empty()) << "shutdown unregisters every function";

  // A second init in the same process, after shutdown, must still return kCurrentExtnVersion.
  ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
  log = run.log();
  // The log now covers both inits, so a count of exactly 1 means only the first init created a VM
  // and the second joined it.
  EXPECT_EQ(countOf(log, "No existing JVM found"), 1) << "the second init joins the running VM";
  // The plug-in URL is logged once, so the second init builds no new class loader.
  EXPECT_EQ(countOf(log, "URL to load plugin from is"), 1) << "the class loader is kept";
  // The log file is appended to once, by the second init; the first init found no log file to
  // append to.
  EXPECT_EQ(countOf(log, "INIT - Appending to existing log file"), 1);
  EXPECT_EQ(run.text("QuilletVersion"), "1.31");
  run.session().shutdown();
}

// Init with a runtime library path that does not exist returns -2. The user's box reports error 1,
// while the log line for the same failure ends in error 8.
TEST(Lifecycle, MissingRuntimeLibraryShowsErrorOneWhileTheLogHoldsErrorEight) {
  PluginRun run(quilletPlugin());
  // The installed-Java setting is pointed at a library path under the isolated root that does not
  // exist, so loading the runtime fails.
  run.env().useInstalledJava(run.env().root() + "/nowhere/libjvm.so");
  EXPECT_EQ(run.session().init(1), -2);
  // Message boxes are collected by the shared HostState; exactly one box means the failure is
  // reported once to the user.
  std::vector<std::string> boxes = fmhost::HostState::instance().messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].ends_with("(error 1)")) << boxes[0];
  std::vector<std::string> log = run.log();
  EXPECT_EQ(countOf(log, "Ternwick plugins require Java"), 1);
  // A single line must both start with the Java-required text and end in "(error 8)", so the two
  // parts cannot come from different lines.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string &line) {
    return line.starts_with("Ternwick plugins require Java") && line.ends_with("(error 8)");
  }));
}

TEST(Lifecycle, RuntimeOlderThanSeventeenIsRefusedAtInitWithErrorOne) {
  PluginRun run(quilletPlugin());
  // A runtime home that says Java 11, whose library is a working newer one:
  // the refusal must come from the version, not from a failing VM.
  const char *javaHome = std::getenv("JAVA_HOME");
  // The real runtime home comes from JAVA_HOME, falling back to the default path. Its server
  // library is a working VM, so only the version check can refuse init.
  const std::string realHome = javaHome != nullptr ? javaHome : "/usr/lib/jvm/default-java";
  // The fake home holds nothing but a release file declaring 11.0.2, which is all the version
  // check reads here.
  const std::string home = run.env().root() + "/jre11/";
  std::filesystem::create_directories(home);
  testing_support::writeFile(home + "release", "IMPLEMENTOR=\"Test\"\nJAVA_VERSION=\"11.0.2\"\n");
  // The registry names version 11 as current, with its JavaHome set to the fake home and its
  // RuntimeLib set to the real library.
  run.env().writeRegistry("[Software\\JavaSoft\\Java Runtime Environment]\nCurrentVersion=sz:11\n"
                          "[Software\\JavaSoft\\Java Runtime Environment\\11]\nJavaHome=sz:" + home +
                          "\nRuntimeLib=sz:" + realHome + "/lib/server/libjvm.so\n");
  // A refused version gives the same -2 and one box as a missing runtime; the box text is compared
  // in full.
  EXPECT_EQ(run.session().init(1), -2);
  std::vector<std::string> boxes = fmhost::HostState::instance().messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Ternwick plugins require Java 17 or later, which is not installed on this computer. "
                      "Looked in JAVA_HOME, /usr/lib/jvm and the java on the PATH. "
                      "Download it from https://www.java.com/download/ and install it, or set "
                      "JAVA_HOME to the folder of Java 17 or later (error 1)");
}

// A FileMaker that leaves the instance id unset: the plug-in finds its own
// file from the address of its code, so its name, options and payload are
// all there.
TEST(Lifecycle, WithoutAnInstanceIdThePluginFindsItsOwnFile) {
  // The environment and session are built by hand rather than through PluginRun, so the session
  // options can ask for a zero instance id.
  testing_support::IsolatedEnvironment env;
  env.useInstalledJava();
  // The shared host state is cleared before the session starts, so nothing from an earlier test
  // remains in it.
  fmhost::HostState::instance().reset();
  fmhost::SessionOptions options;
  options.zeroInstanceId = true;
  fmhost::PluginSession session(quilletPlugin(), options);
  ASSERT_TRUE(session.loaded()) << session.error();
  // The name and options strings are read before init, so they must come from the plug-in's own
  // file, located without the instance id. 256 is the buffer size passed to getString.
  EXPECT_EQ(session.getString(kFMXT_NameStr, 256), u"Ternwick Quillet");
  EXPECT_EQ(session.getString(kFMXT_OptionsStr, 256), u"QLLT1YnYnYn");
  ASSERT_EQ(session.init(1), kCurrentExtnVersion);
  // The log is read straight from the profile folder's log file, since this test has no PluginRun
  // to read it.
  const auto log = testing_support::messages(testing_support::readFile(env.profileLogFolder() + "TwPlugins_FMPro.log"));
  // The URL is built from the canonical path, so a symlink or relative path to the plug-in would
  // not match a non-canonical form.
  EXPECT_TRUE(contains(log, "URL to load plugin from is file://" + std::filesystem::canonical(quilletPlugin()).string()));
  // An evaluation carries both an error code and a value, so each is checked on its own.
  const fmhost::Evaluation version = session.evaluate("QuilletVersion");
  EXPECT_EQ(version.error, 0);
  EXPECT_EQ(version.value.asText().toUtf8(), "1.31");
  session.shutdown();
}

TEST(Lifecycle, PluginFileInAFolderWithCharactersOutsideAsciiAndUrlDelimiters) {
  // Characters beyond U+FFFF, '%', '#', '?' and ';' must reach the class loader intact.
  // The VM maps file names through the process locale, so make it a UTF-8 one.
  ::setenv("LC_ALL", "C.UTF-8", 1);
  // The process id in the folder name keeps parallel test processes apart.
  const std::filesystem::path folder = std::filesystem::path(testing_support::temporaryFolder()) /
                                       ("plug-ins; 100% #1? \xC3\xA9 \xF0\x9F\x98\x80 " + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path plugin = folder / "PlinthTest.fmx";
  // overwrite_existing lets a rerun that gets the same folder name copy over a file left behind by
  // an earlier run.
  std::filesystem::copy_file(testPlugin(), plugin, std::filesystem::copy_options::overwrite_existing);
  {
    // The run lives in an inner scope, so the session and its environment are destroyed before the
    // folder is removed below.
    PluginRun run(plugin.string());
    ASSERT_TRUE(run.session().loaded()) << run.session().error();
    EXPECT_EQ(run.session().init(1), kCurrentExtnVersion);
    std::string url = "file://";
    // Only '%', '#' and '?' are percent-encoded; ';', spaces and non-ASCII bytes stay as they are.
    // For example, "100% #1?" becomes "100%25 %231%3F". Encoding is done per character, so the '%'
    // of "%25" is never encoded again.
    for (char c : std::filesystem::canonical(plugin).string()) {
      url += c == '%' ? std::string("%25") : c == '#' ? std::string("%23") : c == '?' ? std::string("%3F") : std::string(1, c);
    }
    EXPECT_TRUE(contains(run.log(), "URL to load plugin from is " + url));
    // The echo function proves that classes loaded from this unusual path actually run.
    EXPECT_EQ(run.text("PlinthTestEcho(\"ok\")"), "ok");
    run.session().shutdown();
  }
  // The folder is removed only after the inner scope has ended, and the run with it.
  std::filesystem::remove_all(folder);
}

} // namespace
