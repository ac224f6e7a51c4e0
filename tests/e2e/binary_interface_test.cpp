// The plug-in file against FileMaker's binary interface: call blocks laid out
// byte by byte from FileMaker's offsets (not from our declaration), library
// calls that FileMaker fails, and SQL through whichever entry the library of
// this FileMaker generation has.
#include "e2e_support.h"

#include "app/host_state.h"
#include "objects/call_faults.h"
#include "objects/live_objects.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// FileMaker's call block on 64-bit Linux, as bytes.
namespace offset {
constexpr size_t kApiVersion = 0, kUnusedId = 2, kEntryPoint = 6, kUnusedFlag = 14, kMessage = 15,
                 kUnsafeCalls = 16, kParam1 = 17, kParam2 = 18, kParam3 = 26, kInstanceId = 34, kResult = 42,
                 kUnused = 50, kStartScript = 58, kCurrentEnv = 66, kSize = 74;
} // namespace offset

FMError FM_CALLBACK noScript(const FMText *, const FMText *, uint8_t, const FMData *) { return 3; }
FMError FM_CALLBACK noEnvironment(FMExprEnv *) { return 5; }

class RawBlock {
public:
  RawBlock(void *entry, void *instance, uint8_t message) : bytes_(offset::kSize, 0xA5) {
    put<int16_t>(offset::kApiVersion, 57);
    put<int32_t>(offset::kUnusedId, -1);
    put<void *>(offset::kEntryPoint, entry);
    put<uint8_t>(offset::kUnusedFlag, 0);
    put<uint8_t>(offset::kMessage, message);
    put<uint8_t>(offset::kUnsafeCalls, 0);
    put<uint8_t>(offset::kParam1, 0);
    put<uint64_t>(offset::kParam2, 0);
    put<uint64_t>(offset::kParam3, 0);
    put<void *>(offset::kInstanceId, instance);
    put<int64_t>(offset::kResult, 0);
    put<int64_t>(offset::kUnused, 0);
    put<void *>(offset::kStartScript, reinterpret_cast<void *>(&noScript));
    put<void *>(offset::kCurrentEnv, reinterpret_cast<void *>(&noEnvironment));
  }
  template <class T> void put(size_t at, T value) { std::memcpy(bytes_.data() + at, &value, sizeof value); }
  template <class T> T get(size_t at) const {
    T value;
    std::memcpy(&value, bytes_.data() + at, sizeof value);
    return value;
  }
  void *data() { return bytes_.data(); }

private:
  std::vector<unsigned char> bytes_;
};

// The plug-in file opened as FileMaker opens it, and its entry called with
// raw blocks.
class RawPlugin {
public:
  explicit RawPlugin(const std::string &path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    entry_ = handle_ != nullptr ? dlsym(handle_, "FMExternCallProc") : nullptr;
  }
  ~RawPlugin() = default; // a plug-in that started a VM stays mapped
  bool loaded() const { return entry_ != nullptr; }
  RawBlock block(uint8_t message) const { return RawBlock(entry_, handle_, message); }
  void send(RawBlock &block) const { reinterpret_cast<void (*)(void *)>(entry_)(block.data()); }

private:
  void *handle_;
  void *entry_;
};

TEST(BinaryInterface, ACallBlockLaidOutFromFileMakersOffsetsIsAnswered) {
  PluginRun run(quilletPlugin());
  RawPlugin plugin(quilletPlugin());
  ASSERT_TRUE(plugin.loaded());

  std::vector<FMUniChar> buffer(64, 0xFFFF);
  RawBlock name = plugin.block(kFMXT_GetString);
  name.put<uint8_t>(offset::kParam1, kFMXT_NameStr);
  name.put<uint64_t>(offset::kParam3, buffer.size());
  name.put<void *>(offset::kResult, buffer.data());
  plugin.send(name);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(buffer.data())), u"Ternwick Quillet");

  const std::u16string version = u"Server 21.0.1";
  RawBlock init = plugin.block(kFMXT_Init);
  init.put<uint8_t>(offset::kParam1, kFMXT_Server);
  init.put<const void *>(offset::kParam2, version.c_str());
  plugin.send(init);
  EXPECT_EQ(init.get<int64_t>(offset::kResult), 53);
  EXPECT_TRUE(contains(run.log("Server"), " *** INIT finished with result 53"))
      << "the application type came from parameter 1";
  EXPECT_EQ(run.text("QuilletVersion"), "1.31") << "functions registered during init answer";

  RawBlock idle = plugin.block(kFMXT_Idle);
  idle.put<uint8_t>(offset::kParam1, 1);
  plugin.send(idle);
  EXPECT_EQ(run.text("QuilletVersion"), "1.31");

  RawBlock shutdown = plugin.block(kFMXT_Shutdown);
  plugin.send(shutdown);
  EXPECT_TRUE(contains(run.log("Server"), "*** SHUTDOWN Ternwick Quillet_Server ***"));
  EXPECT_TRUE(run.session().functions().empty()) << "shutdown unregistered every function";
  EXPECT_TRUE(fmhost::recordViolations().empty());
}

// Library calls that FileMaker fails (code 2 in the error record).
class FailedLibraryCalls : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(run.session().init(1), kCurrentExtnVersion); }
  void TearDown() override {
    run.session().shutdown();
    EXPECT_TRUE(fmhost::recordViolations().empty()) << "every call came with a version 1 error record";
  }

  PluginRun run{testPlugin()};
};

TEST_F(FailedLibraryCalls, BecomeACleanFailureOfThatPluginCall) {
  struct Case {
    const char *call;       // the FM_* call FileMaker fails
    const char *expression; // the plug-in call that makes it
    FMError error;          // what FileMaker's function call answers
    const char *result;     // the plug-in call's result
    bool lastErrorNamesIt;  // the failure is the plug-in's last error
  };
  const Case cases[] = {
      // Reading the text argument: the call fails before the function runs.
      {"FM_Text_GetUnicode", "PlinthTestEcho(\"abc\")", -1, "", false},
      // Writing the result value.
      {"FM_Data_SetAsText", "PlinthTestEcho(\"abc\")", -1, "", false},
      // A text made inside the function.
      {"FM_Text_AssignUnicode", "PlinthTestEcho(\"abc\")", -1, "", false},
      // Containers built and read inside the function.
      {"FM_BinaryData_Add", "PlinthTestContainerRoundTrip(\"bytes\"; \"a.bin\")", 0, "ERROR", true},
      {"FM_BinaryData_GetData", "PlinthTestContainerRoundTrip(\"bytes\"; \"a.bin\")", 0, "ERROR", true},
      // A calculation and a query asked of FileMaker.
      {"FM_ExprEnv_Evaluate", "PlinthTestEvaluate(\"1 + 2\")", 0, "ERROR", true},
      {"FM_ExprEnv_ExecuteFileSQLTextResult", "PlinthTestSql(\"SELECT 1\")", 0, "ERROR", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.call);
    fmhost::failCall(c.call);
    FMError error = 99;
    EXPECT_EQ(run.text(c.expression, &error), c.result);
    EXPECT_EQ(error, c.error);
    fmhost::clearCallFaults();
    if (c.lastErrorNamesIt) {
      EXPECT_EQ(run.text("PlinthTestLastError"), std::string("(-1): FileMaker failed ") + c.call + " (error 2)");
    }
    EXPECT_TRUE(contains(run.log(), std::string("FileMaker failed ") + c.call + " (error 2)"));
    EXPECT_EQ(run.text("PlinthTestEcho(\"next\")"), "next") << "the next call is unaffected";
  }
  EXPECT_EQ(fmhost::liveCount(fmhost::ObjectKind::Text), 0u) << "nothing made for a failed call is left";
  EXPECT_EQ(fmhost::liveCount(fmhost::ObjectKind::Binary), 0u);
}

// The entry this process's libFMWrapper offers: the ctest run over the
// stand-in of an earlier FileMaker sets FMHOST_EXPECTED_SQL_ENTRY.
std::string expectedSqlEntry() {
  const char *entry = std::getenv("FMHOST_EXPECTED_SQL_ENTRY");
  return entry != nullptr ? entry : "FM_ExprEnv_ExecuteFileSQLTextResult";
}

TEST_F(FailedLibraryCalls, SqlRunsThroughTheEntryThisFileMakerHasAgainstTheCurrentFile) {
  const std::string entry = expectedSqlEntry();
  const bool legacy = entry == "FM_ExprEnv_ExecuteSQL";
  ASSERT_EQ(dlsym(RTLD_DEFAULT, "FM_ExprEnv_ExecuteSQL") != nullptr, legacy) << "the stand-in generation in use";
  ASSERT_EQ(dlsym(RTLD_DEFAULT, "FM_ExprEnv_ExecuteFileSQLTextResult") != nullptr, !legacy);

  // The file-bound entry needs the open file's name; the plug-in asks for it.
  fmhost::HostState::instance().setGetValue("FileName", "Invoices 2026");
  run.text("PlinthTestSql(\"CREATE TABLE t (a, b)\")");
  run.text("PlinthTestSql(\"INSERT INTO t VALUES (1, 'x'), (2, 'y')\")");
  EXPECT_EQ(run.text("PlinthTestSql(\"SELECT a, b FROM t ORDER BY a\")"), "1\tx\r2\ty");
  EXPECT_EQ(fmhost::HostState::instance().sqlEntries(), std::vector<std::string>(3, entry));
  EXPECT_EQ(fmhost::liveCount(fmhost::ObjectKind::DataVect), 0u) << "the parameter vector is deleted";
}

} // namespace
