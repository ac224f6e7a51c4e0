/*
 * Drives the host through FMExternCallProc with call blocks built as the application sends them,
 * then checks host::state(), the environment's log files and the boxes reported to
 * fmhost_message_box_hook. With no Java runtime available, init returns kDoNotEnable. The tests
 * check how that failure is reported: one box for an interactive application type, none for a
 * headless one, and the details only in the log. Other tests map type codes to names, ports and
 * the headless flag, and check which messages write a log at all.
 */
#include "host_state.h"
#include "log.h"
#include "messages.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace testing_support;

extern "C" void FMExternCallProc(FMCallBlock *block);

// The native host reports message boxes here, as it does to the stand-in.
static std::vector<std::string> g_messageBoxes;
// C linkage and default visibility keep this symbol under its plain name outside the program's own
// code; each text is appended, so tests can count boxes as well as compare them.
extern "C" __attribute__((visibility("default"))) void fmhost_message_box_hook(const char *text) {
  g_messageBoxes.emplace_back(text);
}

namespace {

// A static array, so the pointer stored in param2 stays valid across calls; char16_t holds the
// UTF-16 text.
const char16_t kVersion[] = u"ProAdvanced 19.0.1";

// Value-initialised with {}, so fields not set here, such as result and unsafeCalls, start at
// zero.
FMCallBlock callBlock(uint8_t message, uint8_t param1) {
  FMCallBlock block{};
  block.apiVersion = 57;
  block.message = message;
  block.param1 = param1;
  block.param2 = reinterpret_cast<uintptr_t>(kVersion);
  return block;
}

intptr_t sendInit(uint8_t appType) {
  FMCallBlock block = callBlock(kFMXT_Init, appType);
  FMExternCallProc(&block);
  return block.result;
}

bool contains(const std::vector<std::string> &lines, const std::string &line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// g_messageBoxes lives for the whole process, so SetUp empties it; env is a member, so each test
// gets a fresh environment before SetUp runs.
class Messages : public ::testing::Test {
protected:
  void SetUp() override { g_messageBoxes.clear(); }
  IsolatedEnvironment env;
};

TEST_F(Messages, InitWithoutJavaRuntimeRefusesAndShowsOneErrorBox) {
  EXPECT_EQ(sendInit(1), kDoNotEnable);
  ASSERT_EQ(g_messageBoxes.size(), 1u);
  EXPECT_EQ(g_messageBoxes[0], "Ternwick plugins require Java 17 or later, which is not installed on this "
                               "computer. Looked in JAVA_HOME, /usr/lib/jvm and the java on the PATH. "
                               "Download it from https://www.java.com/download/ and install it, or set "
                               "JAVA_HOME to the folder of Java 17 or later (error 1)");

  std::vector<std::string> log = messages(readFile(env.profileLogFolder() + "TwPlugins_FMPro.log"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "INIT - Creating new log file");
  EXPECT_TRUE(log[1].starts_with(" *** INIT for Unknown_FMPro at ")) << log[1];
  EXPECT_TRUE(log[1].ends_with(", headless mode 0, appTypeShort 1")) << log[1];
  // Where the runtime was looked for, and its own numbered text, survive only in the log.
  EXPECT_EQ(log[2], "No usable Java runtime found. Looked in JAVA_HOME, /usr/lib/jvm and the java on the PATH.");
  EXPECT_TRUE(log[3].ends_with("(error 2)")) << log[3];
  EXPECT_TRUE(contains(log, "No existing JVM found; creating one."));
  EXPECT_TRUE(contains(log, "*** SEVERE: Could not locate JNI_CreateJavaVM routine"));
  EXPECT_TRUE(contains(log, "Error while creating JVM: -1"));
  EXPECT_TRUE(contains(log, "jvmError: " + g_messageBoxes[0]));
  EXPECT_EQ(log.back(), "Returning kDoNotEnable(-2) and detaching JVM");

  // A second failing init in the process appends and shows no second box.
  EXPECT_EQ(sendInit(1), kDoNotEnable);
  EXPECT_EQ(g_messageBoxes.size(), 1u);
  log = messages(readFile(env.profileLogFolder() + "TwPlugins_FMPro.log"));
  EXPECT_TRUE(contains(log, "INIT - Appending to existing log file"));
  EXPECT_EQ(log[0], "INIT - Creating new log file") << "the log must not start afresh";
}

TEST_F(Messages, HeadlessInitNeverShowsTheErrorBox) {
  EXPECT_EQ(sendInit(3), kDoNotEnable);
  EXPECT_TRUE(g_messageBoxes.empty());
  EXPECT_TRUE(host::state().headless);
  EXPECT_EQ(host::state().debuggerPort, 4412);
}

// With no marker in the environment, the first init recreates the log, dropping "old line", and
// sets com.kivro.didinit to "true" in the process environment for later inits to see.
TEST_F(Messages, FirstInitStartsTheLogAfreshLaterInitAppends) {
  std::filesystem::create_directories(env.profileLogFolder());
  writeFile(env.profileLogFolder() + "TwPlugins_FMPro.log", "old line\n");
  sendInit(1);
  std::string text = readFile(env.profileLogFolder() + "TwPlugins_FMPro.log");
  EXPECT_EQ(text.find("old line"), std::string::npos);
  EXPECT_STREQ(std::getenv("com.kivro.didinit"), "true");
}

// With the marker already present, init appends: the old line stays first, and the next line
// carries the append notice after its prefix, which is why lines() and ends_with are used here.
TEST_F(Messages, InitMarkerFromAnEarlierPluginMakesInitAppend) {
  std::filesystem::create_directories(env.profileLogFolder());
  writeFile(env.profileLogFolder() + "TwPlugins_FMPro.log", "old line\n");
  ::setenv("com.kivro.didinit", "true", 1);
  sendInit(1);
  std::vector<std::string> log = lines(readFile(env.profileLogFolder() + "TwPlugins_FMPro.log"));
  EXPECT_EQ(log[0], "old line");
  EXPECT_TRUE(log[1].ends_with("INIT - Appending to existing log file")) << log[1];
}

TEST_F(Messages, UnknownApplicationTypePrintsItsLineAndKeepsTheName) {
  ::testing::internal::CaptureStdout();
  sendInit(6);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Unknown appTypeShort code: 6\n"), std::string::npos);
  EXPECT_EQ(host::state().appTypeName, "Unknown");
  EXPECT_EQ(host::state().appTypeCode, 6);
  EXPECT_FALSE(host::state().headless);
}

// applyApplicationType works without an init; kFMXT_DataApi maps to "DataAPI", is headless and
// gets port 4415, not the 4412 of type 3.
TEST_F(Messages, TheDataApiProcessIsAHeadlessServerProcessWithItsOwnDebuggerPort) {
  host::applyApplicationType(kFMXT_DataApi);
  EXPECT_EQ(host::state().appTypeName, "DataAPI");
  EXPECT_TRUE(host::state().headless);
  EXPECT_EQ(host::state().debuggerPort, 4415);
}

// None of these codes is handled: result keeps 1234 and no log appears, yet lastCallBlock still
// records each block. appTypeCode stays -1 because no init ran.
TEST_F(Messages, UnknownMessageCodesChangeNothingAndLogNothing) {
  for (uint8_t code : {2, 3, 6, 255}) {
    FMCallBlock block = callBlock(code, 1);
    block.result = 1234;
    FMExternCallProc(&block);
    EXPECT_EQ(intptr_t{block.result}, 1234); // a copy: the packed field is not aligned
    const std::optional<FMCallBlock> kept = host::lastCallBlock();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->message, code);
  }
  EXPECT_EQ(host::state().appTypeCode, -1);
  EXPECT_FALSE(std::filesystem::exists(env.profileLogFolder()));
  EXPECT_FALSE(std::filesystem::exists(env.temporaryLog()));
}

// Session and file shutdown release what the hosted side keeps; with no VM
// there is nothing to release, and neither starts one nor writes a log.
TEST_F(Messages, SessionAndFileShutdownWithoutAVmStartNothingAndLogNothing) {
  for (uint8_t code : {kFMXT_SessionShutdown, kFMXT_FileShutdown}) {
    FMCallBlock block = callBlock(code, 1);
    block.param2 = 17;
    block.param3 = 4;
    block.result = 1234;
    FMExternCallProc(&block);
    EXPECT_EQ(intptr_t{block.result}, 1234);
  }
  EXPECT_EQ(host::state().appTypeCode, -1);
  EXPECT_FALSE(std::filesystem::exists(env.profileLogFolder()));
  EXPECT_FALSE(std::filesystem::exists(env.temporaryLog()));
}

// Three idle paths: with unsafeCalls set the call is skipped before anything is logged, and as
// type 3, the server type, it is skipped too. As type 7 it reaches the VM check and logs a skip
// ending in error 1, in a log named after that type rather than the TwPlugins_FMPro.log of type 1.
TEST_F(Messages, IdleIsSkippedWhenUnsafeOrOnServer) {
  FMCallBlock unsafe = callBlock(kFMXT_Idle, 0);
  unsafe.unsafeCalls = 1;
  FMExternCallProc(&unsafe);
  EXPECT_FALSE(std::filesystem::exists(env.temporaryLog()));

  host::applyApplicationType(3);
  FMCallBlock server = callBlock(kFMXT_Idle, 0);
  FMExternCallProc(&server);
  EXPECT_FALSE(std::filesystem::exists(env.temporaryLog()));

  // Other headless types do receive idle; without a VM it is skipped with its two lines.
  host::applyApplicationType(7);
  FMCallBlock scripting = callBlock(kFMXT_Idle, 0);
  FMExternCallProc(&scripting);
  std::vector<std::string> log = lines(readFile(env.profileLogFolder() + "TwPlugins_ServerScripting.log"));
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("Will skip idle handler because a JVM error occurred: (C++ "), std::string::npos);
  EXPECT_TRUE(log.back().ends_with("(error 1)")) << log.back();
}

} // namespace
