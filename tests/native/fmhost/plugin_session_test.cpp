#include <gtest/gtest.h>

#include "app/host_state.h"
#include "driver/plugin_session.h"
#include "objects/error_codes.h"
#include "objects/live_objects.h"

namespace fmhost {
namespace {

class PluginSessionTest : public ::testing::Test {
protected:
  void SetUp() override { HostState::instance().reset(); }

  static SessionOptions options() {
    SessionOptions options;
    options.unloadOnClose = true;
    return options;
  }

  static std::string text(PluginSession &session, const std::string &expression) {
    const Evaluation result = session.evaluate(expression);
    EXPECT_EQ(result.error, 0) << expression;
    return result.value.asText().toUtf8();
  }
};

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

  const auto functions = session.functions();
  ASSERT_EQ(functions.size(), 7u);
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
  EXPECT_EQ(session.evaluate("FakeFail(8309; 1; 2; 3)").error, 8309);

  session.idle(2);
  session.preferences();
  EXPECT_EQ(HostState::instance().messageBoxes(),
            std::vector<std::string>{"Fake Plug-in has no preferences"});

  EXPECT_EQ(text(session, R"(FakeScript("Invoices"; "Print"; "42"))"), "");
  EXPECT_EQ(text(session, R"(FakeScript("Invoices"; "Close"))"), "");
  ASSERT_EQ(session.scriptCalls().size(), 2u);
  EXPECT_EQ(session.scriptCalls()[0].fileName, "Invoices");
  EXPECT_EQ(session.scriptCalls()[0].scriptName, "Print");
  EXPECT_EQ(session.scriptCalls()[0].control, 3);
  EXPECT_TRUE(session.scriptCalls()[0].hasParameter);
  EXPECT_EQ(session.scriptCalls()[0].parameter, "42");
  EXPECT_FALSE(session.scriptCalls()[1].hasParameter);

  EXPECT_EQ(text(session, R"(FakeEvaluate("Get(ApplicationVersion) & \"!\""))"), "ProAdvanced 19.0.1!");
  EXPECT_EQ(session.currentEnvironmentRequests(), 1);
  EXPECT_EQ(session.evaluate(R"(FakeEvaluate("1 +"))").error, error::kUnexpectedEnd);

  EXPECT_EQ(text(session, "FakeMessages"), "init 0 ProAdvanced 19.0.1 own-handle\ridle 2\rpreferences");

  session.shutdown();
  EXPECT_TRUE(session.functions().empty());
  EXPECT_EQ(session.evaluate("FakeEcho(1)").error, error::kUnknownFunction);

  // FileMaker may enable the plug-in again in the same process.
  ASSERT_EQ(session.init(7), kCurrentExtnVersion);
  EXPECT_EQ(text(session, "FakeEcho(5)"), "5");
  session.shutdown();
  EXPECT_EQ(totalLiveCount(), 0u);
}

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
