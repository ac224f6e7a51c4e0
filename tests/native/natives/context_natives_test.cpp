// Registration, calculation, SQL and script natives, called with a real JNI
// environment over the FileMaker stand-in.
#include "../fm_test_call.h"
#include "../host/test_support.h"
#include "exported_natives.h"
#include "jvm_session.h"

#include "app/host_state.h"
#include "host_state.h"
#include "objects/handles.h"
#include "objects/live_objects.h"

#include <gtest/gtest.h>

#include <thread>

#include <cstdint>
#include <string>

using namespace natives_testing;

namespace {

// The natives take object pointers as jlong handles.
jlong handleOf(const void *object) { return static_cast<jlong>(reinterpret_cast<intptr_t>(object)); }

// FileMaker's current-environment callback: binds the environment to the open file.
FMError FM_CALLBACK bindEnvironment(FMExprEnv *environment) {
  fmhost::impl(environment)->bound = true;
  return 0;
}
// A non-zero code, which the natives tested below return unchanged.
FMError FM_CALLBACK refuseEnvironment(FMExprEnv *) { return 123; }
jlong callbackAddress(FMCurrentEnvProc callback) { return static_cast<jlong>(reinterpret_cast<intptr_t>(callback)); }

struct ScriptStart {
  std::u16string file;
  std::u16string script;
  uint8_t control = 0;
  const FMData *parameter = nullptr;
  int calls = 0;
};
ScriptStart g_scriptStart;
FMError FM_CALLBACK recordScriptStart(const FMText *file, const FMText *script, uint8_t control, const FMData *parameter) {
  // The texts are copied, because the native deletes them after the call. Each call adds one to
  // the previous count, and 7 is the value triggerScript must hand back.
  g_scriptStart = {fmhost::impl(file)->units(), fmhost::impl(script)->units(), control, parameter, g_scriptStart.calls + 1};
  return 7;
}

class ContextNatives : public ::testing::Test {
protected:
  void SetUp() override {
    env = jniEnv();
    // Clears the registered functions and call block kept by earlier tests.
    fmhost::HostState::instance().reset();
  }
  // Frees this thread's results, so live-object counts do not carry into the next test.
  void TearDown() override { Java_com_kivro_plinth_PluginBridge__1clearMemory(env, nullptr); }
  std::u16string textOf(jlong data) { return units(Java_com_kivro_plinth_types_FMData__1getStringData(env, nullptr, data)); }

  // A member, so it is built before SetUp and every log lands in a fresh folder.
  testing_support::IsolatedEnvironment isolated;
  JNIEnv *env = nullptr;
};

TEST_F(ContextNatives, RegistrationHandsFileMakerTheIdNamesLimitsAndFlags) {
  const size_t baseline = fmhost::totalLiveCount();
  // The arguments are the plug-in id, the function id, the name, the prototype, a minimum of 1, a
  // maximum of -1 and the flags.
  Java_com_kivro_plinth_PluginBridge__1registerFunction(env, nullptr, javaString(u"QLLT"), -8635, javaString(u"Echo"),
                                                        javaString(u"Echo( text {; more } )"), 1, -1, 0x0400FF00);
  std::vector<fmhost::RegisteredFunction> functions = fmhost::HostState::instance().functions();
  ASSERT_EQ(functions.size(), 1u);
  EXPECT_EQ(functions[0].pluginId.toString(), "QLLT");
  EXPECT_EQ(functions[0].functionId, -8635);
  EXPECT_EQ(functions[0].name, "Echo");
  EXPECT_EQ(functions[0].prototype, "Echo( text {; more } )");
  EXPECT_EQ(functions[0].minArgs, 1);
  EXPECT_EQ(functions[0].maxArgs, -1);
  EXPECT_EQ(functions[0].flags, 0x0400FF00u);
  EXPECT_NE(functions[0].callback, nullptr);

  Java_com_kivro_plinth_PluginBridge__1unregisterFunction(env, nullptr, javaString(u"QLLT"), -8635);
  EXPECT_TRUE(fmhost::HostState::instance().functions().empty());
  EXPECT_EQ(fmhost::totalLiveCount(), baseline) << "id and texts are deleted";
}

TEST_F(ContextNatives, EachEvaluationKeepsItsOwnResultUntilClearMemory) {
  const size_t baseline = fmhost::totalLiveCount();
  // With a handle of 0, the callback's address is used to get an environment.
  EXPECT_EQ(Java_com_kivro_plinth_PluginContext__1evaluateExpression(env, nullptr, javaString(u"1+2"), 0,
                                                                     callbackAddress(&bindEnvironment), JNI_TRUE), 0);
  const jlong first = Java_com_kivro_plinth_PluginContext__1getExpressionResult(env, nullptr);
  // With an environment of the call, the callback is not used.
  FMExprEnv *callEnvironment = fmCall(FM_ExprEnv_Constructor1);
  bindEnvironment(callEnvironment);
  EXPECT_EQ(Java_com_kivro_plinth_PluginContext__1evaluateExpression(env, nullptr, javaString(u"\"x\" & 4"),
                                                                     handleOf(callEnvironment), 0, JNI_FALSE), 0);
  const jlong second = Java_com_kivro_plinth_PluginContext__1getExpressionResult(env, nullptr);
  // Each evaluation gets its own data object, so a later one does not overwrite a result already
  // handed out.
  EXPECT_NE(first, second);
  EXPECT_EQ(textOf(first), u"3");
  EXPECT_EQ(textOf(second), u"x4");

  // A refusing callback's code comes back unchanged and nothing is evaluated.
  EXPECT_EQ(Java_com_kivro_plinth_PluginContext__1evaluateExpression(env, nullptr, javaString(u"1+2"), 0,
                                                                     callbackAddress(&refuseEnvironment), JNI_TRUE), 123);
  EXPECT_TRUE(Java_com_kivro_plinth_types_FMData__1isEmpty(env, nullptr,
                                                           Java_com_kivro_plinth_PluginContext__1getExpressionResult(env, nullptr)));
  // The three evaluations, including the refused one, have left three data objects alive.
  EXPECT_EQ(fmhost::liveCount(fmhost::ObjectKind::Data), 3u);
  Java_com_kivro_plinth_PluginBridge__1clearMemory(env, nullptr);
  // This environment belongs to the test, not to the natives, so clearMemory leaves it.
  fmCall(FM_ExprEnv_Delete, callEnvironment);
  EXPECT_EQ(fmhost::totalLiveCount(), baseline);
}

TEST_F(ContextNatives, SqlPassesTheSeparatorsAndResultsLiveUntilClearMemory) {
  // Every query uses handle 0 and the binding callback, and takes the column and row separators.
  auto sql = [&](const std::u16string &query, jchar column, jchar row) {
    return Java_com_kivro_plinth_PluginContext__1executeSql(env, nullptr, javaString(query), column, row, 0,
                                                            callbackAddress(&bindEnvironment), JNI_TRUE);
  };
  const size_t dataBefore = fmhost::liveCount(fmhost::ObjectKind::Data);
  EXPECT_EQ(sql(u"CREATE TABLE people (name TEXT, age INTEGER)", u',', u'\r'), 0);
  EXPECT_EQ(sql(u"INSERT INTO people VALUES ('Ann', 41), ('Bob', 7)", u',', u'\r'), 0);
  EXPECT_EQ(sql(u"SELECT name, age FROM people ORDER BY age", u'|', u'#'), 0);
  const jlong people = Java_com_kivro_plinth_PluginContext__1getSqlResult(env, nullptr);
  // The separators | and # join the two rows sorted by age.
  EXPECT_EQ(textOf(people), u"Bob|7#Ann|41");
  // A later query, here or on another thread, leaves a result already handed out alone.
  std::u16string otherThreads;
  std::thread other([&] {
    // Each thread needs its own JNIEnv and must detach before it ends.
    JNIEnv *threadEnv = jniEnv();
    Java_com_kivro_plinth_PluginContext__1executeSql(threadEnv, nullptr, javaString(u"SELECT name FROM people WHERE age > 10"),
                                                     u',', u'\r', 0, callbackAddress(&bindEnvironment), JNI_TRUE);
    otherThreads = units(Java_com_kivro_plinth_types_FMData__1getStringData(
        threadEnv, nullptr, Java_com_kivro_plinth_PluginContext__1getSqlResult(threadEnv, nullptr)));
    Java_com_kivro_plinth_PluginBridge__1clearMemory(threadEnv, nullptr); // frees this thread's result only
    detachJniEnv();
  });
  other.join();
  EXPECT_EQ(otherThreads, u"Ann");
  // Both separators are commas, giving 7,41.
  EXPECT_EQ(sql(u"SELECT age FROM people ORDER BY age", u',', u','), 0);
  EXPECT_EQ(textOf(people), u"Bob|7#Ann|41");
  EXPECT_EQ(textOf(Java_com_kivro_plinth_PluginContext__1getSqlResult(env, nullptr)), u"7,41");
  Java_com_kivro_plinth_PluginBridge__1clearMemory(env, nullptr);
  // clearMemory on this thread frees both of its results.
  EXPECT_EQ(fmhost::liveCount(fmhost::ObjectKind::Data), dataBefore) << "every result goes with _clearMemory";

  // An invalid query reports a non-zero code.
  EXPECT_NE(sql(u"SELECT nothing FROM nowhere", u',', u'\r'), 0);
  EXPECT_EQ(Java_com_kivro_plinth_PluginContext__1executeSql(env, nullptr, javaString(u"SELECT 1"), u',', u'\r', 0,
                                                            callbackAddress(&refuseEnvironment), JNI_TRUE), 123);
  // No environment remains, so the natives delete the environments they make, even when a query
  // fails or is refused.
  EXPECT_EQ(fmhost::liveCount(fmhost::ObjectKind::Env), 0u);
}

TEST_F(ContextNatives, ScriptStartGetsTheTextsTheControlCodeAndAnOptionalParameter) {
  FMCallBlock block{};
  block.cStartScript = &recordScriptStart;
  // Only cStartScript is set, and triggerScript reaches it through the block remembered here.
  host::rememberCallBlock(block);
  const size_t baseline = fmhost::totalLiveCount();

  // The file and script texts, control 3 and parameter handle 0 are passed. The native returns the
  // callback's 7.
  EXPECT_EQ(Java_com_kivro_plinth_PluginContext__1triggerScript(env, nullptr, javaString(u"Invoices"),
                                                                javaString(u"Print \u00E9"), 3, 0, 999), 7);
  EXPECT_EQ(g_scriptStart.file, u"Invoices");
  EXPECT_EQ(g_scriptStart.script, u"Print \u00E9");
  EXPECT_EQ(g_scriptStart.control, 3);
  EXPECT_EQ(g_scriptStart.parameter, nullptr) << "a zero handle is no parameter";

  FMData *parameter = fmCall(FM_Data_Constructor1);
  Java_com_kivro_plinth_PluginContext__1triggerScript(env, nullptr, javaString(u"f"), javaString(u"s"), 0,
                                                      handleOf(parameter), 0);
  EXPECT_EQ(g_scriptStart.calls, 2);
  // The parameter reaches the callback as the same pointer.
  EXPECT_EQ(g_scriptStart.parameter, parameter);
  // The parameter belongs to the test, so the test deletes it.
  fmCall(FM_Data_Delete, parameter);
  EXPECT_EQ(fmhost::totalLiveCount(), baseline) << "both texts are deleted";
}

} // namespace

// Per-session state on the hosted side is keyed by this answer: a call's own
// session, and the one shared session 0 when there is no environment.
TEST_F(ContextNatives, SessionIdIsTheCallEnvironmentsSessionAndZeroWithoutOne) {
  FMExprEnv *first = fmCall(FM_ExprEnv_Constructor1);
  FMExprEnv *second = fmCall(FM_ExprEnv_Constructor1);
  // Both environments share file 7, so only the session can tell them apart in the answer.
  fmhost::impl(first)->sessionId = 41;
  fmhost::impl(first)->fileId = 7;
  fmhost::impl(second)->sessionId = 42;
  fmhost::impl(second)->fileId = 7;
  EXPECT_EQ(Java_com_kivro_plinth_PluginContext__1sessionId(env, nullptr, handleOf(first)), 41);
  EXPECT_EQ(Java_com_kivro_plinth_PluginContext__1sessionId(env, nullptr, handleOf(second)), 42);
  // A zero handle means there is no environment.
  EXPECT_EQ(Java_com_kivro_plinth_PluginContext__1sessionId(env, nullptr, 0), 0);
  fmCall(FM_ExprEnv_Delete, first);
  fmCall(FM_ExprEnv_Delete, second);
}
