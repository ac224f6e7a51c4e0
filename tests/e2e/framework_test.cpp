// The hosted framework driven through the test plug-in: discovery,
// failures and the last error, dispatch codes, calculations, SQL and scripts.
#include "e2e_support.h"

#include "app/host_state.h"
#include "objects/expression_env.h"
#include "objects/handles.h"
#include "objects/live_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

using namespace e2e;

namespace {

// Each test gets a fresh run of the test plug-in. The run is already loaded when SetUp starts;
// SetUp requires init to answer the current extension version, and TearDown shuts the session
// down.
class Framework : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(run.session().init(1), kCurrentExtnVersion); }
  void TearDown() override { run.session().shutdown(); }

  // Searches the registered functions for an exact name match and returns a copy. It gives nullopt
  // when the name is absent, which lets a test check that a function was vetoed.
  std::optional<fmhost::RegisteredFunction> function(const std::string &name) {
    for (const auto &registered : run.session().functions()) {
      if (registered.name == name) {
        return registered;
      }
    }
    return std::nullopt;
  }

  PluginRun run{testPlugin()};
};

TEST_F(Framework, DiscoveryRegistersPrototypesCountsAndResolvesIdCollisions) {
  auto echo = function("PlinthTestEcho");
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->prototype, "PlinthTestEcho( text )");
  auto arguments = function("PlinthTestArguments");
  ASSERT_TRUE(arguments);
  EXPECT_EQ(arguments->minArgs, 1);
  EXPECT_EQ(arguments->maxArgs, -1);
  EXPECT_EQ(function("PlinthTestAdd")->prototype, "PlinthTestAdd( a ; b )") << "from the ...Prototype method";
  EXPECT_FALSE(function("PlinthTestDropped")) << "a plug-in may veto a function";
  // "Aa" and "BB" hash alike: the one later in name order takes the next id, on every run.
  auto aa = function("PlinthTestAa"), bb = function("PlinthTestBB");
  ASSERT_TRUE(aa && bb);
  EXPECT_EQ(bb->functionId, aa->functionId + 1);
  // Despite the colliding hashes, each id still dispatches to its own method, which returns its
  // own name.
  EXPECT_EQ(run.text("PlinthTestAa"), "Aa");
  EXPECT_EQ(run.text("PlinthTestBB"), "BB");
}

// Error -99 is a sentinel, so the test can see that text overwrote it.
TEST_F(Framework, FailureGivesErrorTextAndTheLastErrorUntilTheNextCall) {
  FMError error = -99;
  EXPECT_EQ(run.text("PlinthTestCrash", &error), "ERROR");
  EXPECT_EQ(error, 0) << "a failing method is not an error code";
  EXPECT_NE(run.text("PlinthTestLastError").find("crashed on purpose"), std::string::npos);
  EXPECT_EQ(run.text("PlinthTestEcho(\"x\")"), "x");
  // The successful echo in between cleared the last error.
  EXPECT_EQ(run.text("PlinthTestLastError"), "");
  EXPECT_EQ(run.text("PlinthTestFail(\"bad input\")"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"), "bad input");
  // A method returning null answers empty text, not ERROR, and sets no error code.
  EXPECT_EQ(run.text("PlinthTestNull", &error), "");
  EXPECT_EQ(error, 0);
}

TEST_F(Framework, UnknownFunctionIdAnswersMinusThree) {
  auto echo = function("PlinthTestEcho");
  ASSERT_TRUE(echo);
  fmhost::ExprEnv env;
  env.bound = true;
  fmhost::DataVector arguments;
  fmhost::Data result;
  // Calls the echo's callback directly with id 12345, an id no function was registered with,
  // bypassing the session's lookup by name.
  FMError error = echo->callback(12345, fmhost::handle(&env), fmhost::handle(&arguments), fmhost::handle(&result));
  EXPECT_EQ(error, -3);
}

TEST_F(Framework, CalculationsAndSqlReachFileMaker) {
  EXPECT_EQ(run.text("PlinthTestEvaluate(\"1 + 2\")"), "3");
  EXPECT_EQ(run.text("PlinthTestEvaluate(\"1 +\")"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"), "1203") << "the calculation's own error code";

  FMError error = 0;
  // The results of CREATE and INSERT are not checked; only the SELECT's output is.
  run.text("PlinthTestSql(\"CREATE TABLE t (a, b)\")", &error);
  run.text("PlinthTestSql(\"INSERT INTO t VALUES (1, 'x'), (2, 'y')\")", &error);
  // The plug-in asks for tab between columns and a return between rows.
  EXPECT_EQ(run.text("PlinthTestSql(\"SELECT a, b FROM t ORDER BY a\")"), "1\tx\r2\ty");
}

TEST_F(Framework, FieldValuesAreReadByTheirFieldType) {
  auto &state = fmhost::HostState::instance();
  // Stores a field under its "table::field" name, with a type name. The plug-in's reading is
  // checked against that type name.
  auto setField = [&](const std::string &name, const std::string &type, const fmhost::Data &value) {
    fmhost::Field field;
    field.value = value;
    field.typeName = type;
    state.setField(name, field);
  };
  fmhost::Data total, discount, note;
  total.setNumber(12.5);
  // An empty Number field reads as "null" below.
  discount.setEmptyNumber();
  note.setText(fmhost::Text::fromUtf8("paid"));
  setField("Invoices::Total", "Number", total);
  setField("Invoices::Discount", "Number", discount);
  setField("Invoices::Note", "Text", note);
  // The container value is whatever the session's own Container calculation gives for that path.
  setField("Invoices::Logo", "Container", run.session().evaluate("Container(\"/etc/hostname\")").value);

  // Each answer is the Java type read for the field, then a colon, then its value: Number gives
  // BigDecimal, Text gives String.
  EXPECT_EQ(run.text("PlinthTestFieldValue(\"Invoices\"; \"Invoices::Total\")"), "BigDecimal:12.5");
  EXPECT_EQ(run.text("PlinthTestFieldValue(\"Invoices\"; \"Invoices::Discount\")"), "null");
  EXPECT_EQ(run.text("PlinthTestFieldValue(\"Invoices\"; \"Invoices::Note\")"), "String:paid");
  EXPECT_EQ(run.text("PlinthTestFieldValue(\"Invoices\"; \"Invoices::Logo\")"), "FMData:6");
  EXPECT_EQ(run.text("PlinthTestFieldValue(\"Invoices\"; \"Invoices::Missing\")"), "ERROR");
  EXPECT_EQ(run.text("PlinthTestLastError"),
            "Unknown field 'Invoices::Missing'.  You must pass a "
            "\"table::field\" fieldname to the FMPro.getFieldValue function");
}

TEST_F(Framework, ScriptsStartWithTheirParameterAndEmptyTextMeansNone) {
  run.text("PlinthTestScript(\"Invoices\"; \"Print\"; \"p1\")");
  run.text("PlinthTestScript(\"Invoices\"; \"Close\"; \"\")");
  const auto &calls = run.session().scriptCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].fileName, "Invoices");
  EXPECT_EQ(calls[0].scriptName, "Print");
  EXPECT_TRUE(calls[0].hasParameter);
  EXPECT_EQ(calls[0].parameter, "p1");
  EXPECT_FALSE(calls[1].hasParameter);
}

TEST_F(Framework, ValuesMadeOnABackgroundThreadAreFreedOnceItEnds) {
  // The warm-up call lets anything the first call allocates be counted in `before`, so it is not
  // taken for texts the thread left.
  run.text("PlinthTestEcho(\"warm\")");
  const size_t before = fmhost::totalLiveCount();
  EXPECT_EQ(run.text("PlinthTestBackgroundValues(500)"), "1");
  // The thread's native end comes just after Java's join: a later call frees what it left.
  size_t live = fmhost::totalLiveCount();
  // Polls at most 200 times at 10 ms each, about 2 s. Each round makes another call, because
  // freeing happens only during a later call.
  for (int i = 0; i < 200 && live != before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    run.text("PlinthTestEcho(\"next\")");
    live = fmhost::totalLiveCount();
  }
  EXPECT_EQ(live, before) << "the 500 texts of the ended thread are deleted";
  EXPECT_EQ(fmhost::refusedDeleteCount(), 0u);
}

TEST_F(Framework, BackgroundWorkRunsOnFileMakersThreadAtTheNextCall) {
  run.text("PlinthTestBackground");
  // The background thread waits; the next call runs its operation first.
  EXPECT_EQ(run.text("PlinthTestEcho(\"next\")"), "next");
  // The report's two lines are separated by a return (\r); the operation ran with 2.
  EXPECT_EQ(run.text("PlinthTestBackgroundReport"), "operation ran on FileMaker's thread with 2\rbackground resumed");

  // A script asked for from a background thread returns at once and starts during the next call.
  run.text("PlinthTestBackgroundScript(\"F\"; \"S\")");
  EXPECT_TRUE(run.session().scriptCalls().empty());
  run.text("PlinthTestEcho(\"go\")");
  ASSERT_EQ(run.session().scriptCalls().size(), 1u);
  EXPECT_EQ(run.session().scriptCalls()[0].scriptName, "S");
}

// This test has no fixture, because it must shut the session down itself before reading the log.
TEST(FrameworkLifecycle, EveryCallsLineAndTheLastShutdownLineAreInTheLogWhenShutdownReturns) {
  PluginRun run{testPlugin()};
  ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
  for (int i = 0; i < 300; ++i) {
    run.text("PlinthTestEcho(\"" + std::to_string(i) + "\")");
  }
  run.session().shutdown();
  const std::vector<std::string> log = run.log();
  // Each of the 300 calls must leave exactly one line, all of them flushed by the time shutdown
  // returns.
  EXPECT_EQ(countOf(log, "CONFIG: === Executing plugin function PlinthTestEcho on thread main ==="), 300);
  EXPECT_TRUE(contains(log, "CONFIG: PluginBridge shutdown finished")) << "written before shutdown returns";
}

TEST(FrameworkLifecycle, PreferencesWithoutAScreenOnlyWarn) {
  PluginRun run{testPlugin()};
  // The empty "headless" marker is in place before init. After that, preferences leaves exactly
  // one warning and calls keep answering.
  testing_support::writeFile(run.env().markerFolder() + "headless", "");
  ASSERT_EQ(run.session().init(1), kCurrentExtnVersion);
  run.session().preferences();
  EXPECT_EQ(run.text("PlinthTestEcho(\"still answering\")"), "still answering");
  run.session().shutdown();
  const std::vector<std::string> log = run.log();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string &line) {
                            return line.find("Cannot show preferences in headless mode") != std::string::npos;
                          }),
            1);
}

} // namespace
