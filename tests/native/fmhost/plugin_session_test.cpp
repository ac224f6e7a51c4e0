/*
 * Drives the test plug-in through PluginSession. The session loads the library, sends init, idle,
 * preferences, file and session ends and shutdown, and evaluates calculations that call the
 * plug-in's registered functions. The tests read what the plug-in logged through FakeMessages, and
 * they also check the session's record of script calls and the message boxes kept in HostState.
 * runSessions runs several server sessions on separate threads, each with its own session and file
 * ids.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "app/host_state.h"
#include "driver/plugin_session.h"
#include "objects/error_codes.h"
#include "objects/live_objects.h"

namespace fmhost {
namespace {

// Resets HostState before each test so that message boxes recorded by one test do not appear in
// the next.
class PluginSessionTest : public ::testing::Test {
protected:
  void SetUp() override { HostState::instance().reset(); }

  // Every session in these tests is built with unloadOnClose set.
  static SessionOptions options() {
    SessionOptions options;
    options.unloadOnClose = true;
    return options;
  }

  // Evaluates the expression, expects error 0 and answers the value as UTF-8. A failing
  // calculation therefore shows up as a test failure that names the expression.
  static std::string text(PluginSession &session, const std::string &expression) {
    const Evaluation result = session.evaluate(expression);
    EXPECT_EQ(result.error, 0) << expression;
    return result.value.asText().toUtf8();
  }
};

// The capacity counts characters including the terminating zero, so 5 keeps the four characters
// "Fake". An id the plug-in does not answer gives an empty string, and without the environment
// variable the options string ends in "nnn".
TEST_F(PluginSessionTest, GetStringAnswersUpToItsZeroWithinTheCapacity) {
  PluginSession session(FAKE_PLUGIN_PATH, options());
  ASSERT_TRUE(session.loaded()) << session.error();
  EXPECT_EQ(session.getString(kFMXT_NameStr, 1024), u"Fake Plug-in");
  EXPECT_EQ(session.getString(kFMXT_OptionsStr, 1024), u"FAKE1nnYnnn");
  EXPECT_EQ(session.getString(kFMXT_NameStr, 5), u"Fake");
  EXPECT_EQ(session.getString(132, 16), u""); // an id the plug-in does not answer
}

TEST_F(PluginSessionTest, DrivesTheLifecycleAndCallsRegisteredFunctions) {
  PluginSession session(FAKE_PLUGIN_PATH, options());
  ASSERT_TRUE(session.loaded()) << session.error();
  ASSERT_EQ(session.init(0), kCurrentExtnVersion);

  // The nine functions come back in table order. FakeFail is registered last with a maximum of -1,
  // meaning no upper limit.
  const auto functions = session.functions();
  ASSERT_EQ(functions.size(), 9u);
  EXPECT_EQ(functions[0].prototype, "FakeEcho( text {; suffix } )");
  EXPECT_EQ(functions[0].pluginId.toString(), "FAKE");
  EXPECT_EQ(functions[0].minArgs, 1);
  EXPECT_EQ(functions[0].maxArgs, 2);
  EXPECT_EQ(functions.back().maxArgs, -1);

  // Arguments arrive as data values, styles included, in order.
  const Evaluation echoed = session.evaluate(R"(fakeecho(TextStyleAdd("ab"; Bold); 1 + 2))");
  ASSERT_EQ(echoed.error, 0);
  EXPECT_EQ(echoed.value.asText().toUtf8(), "ab3");
  ASSERT_EQ(echoed.value.asText().runs().size(), 1u);
  EXPECT_EQ(echoed.value.asText().runs()[0].length, 2u);

  EXPECT_EQ(session.evaluate("FakeEcho()").error, error::kTooFewParameters);
  EXPECT_EQ(session.evaluate(R"(FakeEcho("a"; "b"; "c"))").error, error::kTooManyParameters);
  // FakeFail answers its first argument as the error code, and its open maximum lets it take the
  // three extra arguments.
  EXPECT_EQ(session.evaluate("FakeFail(8309; 1; 2; 3)").error, 8309);

  session.idle(2);
  session.preferences();
  EXPECT_EQ(HostState::instance().messageBoxes(),
            std::vector<std::string>{"Fake Plug-in has no preferences"});

  // FakeScript calls back into the host through the stored call block. The session records each
  // request with the control value 3 that the plug-in passes and whether a parameter was given,
  // and the calculation itself yields empty text.
  EXPECT_EQ(text(session, R"(FakeScript("Invoices"; "Print"; "42"))"), "");
  EXPECT_EQ(text(session, R"(FakeScript("Invoices"; "Close"))"), "");
  ASSERT_EQ(session.scriptCalls().size(), 2u);
  EXPECT_EQ(session.scriptCalls()[0].fileName, "Invoices");
  EXPECT_EQ(session.scriptCalls()[0].scriptName, "Print");
  EXPECT_EQ(session.scriptCalls()[0].control, 3);
  EXPECT_TRUE(session.scriptCalls()[0].hasParameter);
  EXPECT_EQ(session.scriptCalls()[0].parameter, "42");
  EXPECT_FALSE(session.scriptCalls()[1].hasParameter);

  // FakeEvaluate makes the plug-in ask for the current environment once and then evaluate in it. A
  // parse error in the inner expression becomes the outer calculation's error.
  EXPECT_EQ(text(session, R"(FakeEvaluate("Get(ApplicationVersion) & \"!\""))"), "ProAdvanced 19.0.1!");
  EXPECT_EQ(session.currentEnvironmentRequests(), 1);
  EXPECT_EQ(session.evaluate(R"(FakeEvaluate("1 +"))").error, error::kUnexpectedEnd);

  // Log lines are joined with carriage returns. "own-handle" shows that the instance id passed at
  // init is the plug-in's own dlopen handle.
  EXPECT_EQ(text(session, "FakeMessages"), "init 0 ProAdvanced 19.0.1 own-handle\ridle 2\rpreferences");

  // Shutdown unregisters the functions, so calling one afterwards is an unknown function. A later
  // init registers them again.
  session.shutdown();
  EXPECT_TRUE(session.functions().empty());
  EXPECT_EQ(session.evaluate("FakeEcho(1)").error, error::kUnknownFunction);

  // FileMaker may enable the plug-in again in the same process.
  ASSERT_EQ(session.init(7), kCurrentExtnVersion);
  EXPECT_EQ(text(session, "FakeEcho(5)"), "5");
  session.shutdown();
  // Every object made during both init and shutdown cycles has been deleted.
  EXPECT_EQ(totalLiveCount(), 0u);
}

// Four sessions on four threads at once, as FileMaker Server runs them: each
// calculation's environment, and one the plug-in asks for while it runs,
// carry that session's ids; the plug-in hears every file and session end,
// from the session's own thread, flagged as unsafe for calls back.
TEST_F(PluginSessionTest, ServerSessionsRunAtOnceEachWithItsOwnIdsAndEnd) {
  // The loop runs once without and once with the environment variable. It is set only around the
  // constructor, because the plug-in reads it once when its library is loaded.
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "options ask for session messages" : "options do not ask");
    if (asked) setenv("FMHOST_FAKE_SESSION_MESSAGES", "1", 1);
    PluginSession session(FAKE_PLUGIN_PATH, options());
    unsetenv("FMHOST_FAKE_SESSION_MESSAGES");
    ASSERT_EQ(session.init(7), kCurrentExtnVersion);
    EXPECT_EQ(session.wantsSessionMessages(), asked);

    std::vector<SessionScript> scripts;
    for (uintptr_t id = 1; id <= 4; ++id)
      scripts.push_back({{id * 11, id * 100}, {"FakeMeet(4)", "FakeWhere", R"(FakeEvaluate("FakeWhere"))"}});
    std::atomic<int> handled = 0;
    // The callback runs once per calculation, 4 sessions times 3 calculations = 12, possibly from
    // several threads, which is why the counter is atomic.
    const auto results = session.runSessions(scripts, [&](const SessionScript &script, size_t index,
                                                          const Evaluation &result) {
      EXPECT_EQ(result.error, 0) << script.calculations[index];
      ++handled;
    });
    EXPECT_EQ(handled, 12);
    ASSERT_EQ(results.size(), 4u);
    for (uintptr_t id = 1; id <= 4; ++id) {
      const auto &mine = results[id - 1];
      const std::string where = "session " + std::to_string(id * 11) + " file " + std::to_string(id * 100);
      ASSERT_EQ(mine.size(), 3u);
      EXPECT_EQ(mine[0].value.asText().toUtf8(), "met") << "the sessions ran at the same time";
      EXPECT_EQ(mine[1].value.asText().toUtf8(), where);
      EXPECT_EQ(mine[2].value.asText().toUtf8(), where) << "the current environment is the session's";
    }
    // A calculation made outside runSessions carries session 0 and file 0.
    EXPECT_EQ(text(session, "FakeWhere"), "session 0 file 0") << "a calculation nobody placed";

    const std::string log = text(session, "FakeMessages");
    for (uintptr_t id = 1; id <= 4; ++id) {
      const std::string fileEnd = "file shutdown " + std::to_string(id * 11) + " " + std::to_string(id * 100) + " unsafe";
      const std::string sessionEnd = "session shutdown " + std::to_string(id * 11) + " unsafe";
      // Without the option no shutdown message mentions these sessions. With it, each file end is
      // logged before its session's end, and both are flagged unsafe.
      if (!asked) {
        EXPECT_EQ(log.find("shutdown " + std::to_string(id * 11)), std::string::npos) << log;
        continue;
      }
      ASSERT_NE(log.find(fileEnd), std::string::npos) << log;
      EXPECT_GT(log.find(sessionEnd), log.find(fileEnd)) << "the file ends before its session: " << log;
    }
    session.shutdown();
  }
}

// Idle names its session only when the session id is nonzero. Only the idle sent from another
// thread is flagged unsafe. endFile(7, 3) is logged as session 7 and file 3, the same order the
// server test uses.
TEST_F(PluginSessionTest, IdleCarriesTheSessionAndMessagesOffTheMainThreadAreFlaggedUnsafe) {
  setenv("FMHOST_FAKE_SESSION_MESSAGES", "1", 1);
  PluginSession session(FAKE_PLUGIN_PATH, options());
  unsetenv("FMHOST_FAKE_SESSION_MESSAGES");
  ASSERT_EQ(session.init(3), kCurrentExtnVersion);
  session.idle(1);
  session.idle(0, 42);
  std::thread([&] { session.idle(2, 7); }).join();
  session.endFile(7, 3);
  session.endSession(7);
  EXPECT_EQ(text(session, "FakeMessages"),
            "init 3 ProAdvanced 19.0.1 own-handle\ridle 1\ridle 0 session 42\ridle 2 session 7 unsafe\r"
            "file shutdown 7 3\rsession shutdown 7");
  session.shutdown();
}

// An unloadable path and a library without FMExternCallProc both leave loaded() false, with an
// error naming the path or the missing entry. Init on such a session answers kDoNotEnable.
TEST_F(PluginSessionTest, AFileThatIsNoPlugInIsReported) {
  PluginSession missing("/nonexistent/plugin.so", options());
  EXPECT_FALSE(missing.loaded());
  EXPECT_NE(missing.error().find("/nonexistent/plugin.so"), std::string::npos);
  EXPECT_EQ(missing.init(0), kDoNotEnable);

  PluginSession noEntry(LIBFMWRAPPER_PATH, options()); // a library without FMExternCallProc
  EXPECT_FALSE(noEntry.loaded());
  EXPECT_NE(noEntry.error().find("FMExternCallProc"), std::string::npos);
}

} // namespace
} // namespace fmhost
