// A tiny plug-in for the driver tests: it answers the lifecycle messages,
// registers its functions through the FM_* calls at init and unregisters
// them at shutdown, and offers functions that reach back into the host
// (scripts, the current environment, message boxes). Server sessions call
// it from several threads at once, so what it keeps is behind a lock.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "../fm_test_call.h"
#include "console_run.h"
#include "objects/api_session.h"

namespace {

std::mutex fakeMutex; // guards lastBlock and messageLog
FMCallBlock lastBlock{};
std::u16string messageLog;

// Character 10 of the options asks for the session and file shutdown
// messages; set when the plug-in is loaded.
const bool askForSessionMessages = std::getenv("FMHOST_FAKE_SESSION_MESSAGES") != nullptr;

FMCallBlock latestBlock() {
  std::lock_guard lock(fakeMutex);
  return lastBlock;
}

FMQuadChar *pluginId() { return fmCall(FM_QuadChar_Constructor2, 'F', 'A', 'K', 'E'); }

FMText *newText(const char16_t *content) {
  FMText *text = fmCall(FM_Text_Constructor1);
  fmCall(FM_Text_AssignUnicode, text, reinterpret_cast<const FMUniChar *>(content));
  return text;
}

void log(const std::u16string &line) {
  std::lock_guard lock(fakeMutex);
  if (!messageLog.empty()) messageLog += u'\r';
  messageLog += line;
}

std::u16string number(long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

void setResultText(FMData *result, const std::u16string &content) {
  FMText *text = newText(content.c_str());
  fmCall(FM_Data_SetAsText, result, text, fmCall(FM_Data_GetLocale, result), kDTText);
  fmCall(FM_Text_Delete, text);
}

// FakeEcho(text {; suffix}): the text, styles and all, then the suffix.
FMError FM_CALLBACK echo(int16_t, const FMExprEnv *, const FMDataVect *args, FMData *result) {
  FMText *joined = fmCall(FM_Text_Constructor1);
  for (uint32_t i = 0; i < fmCall(FM_DataVect_Size, args); ++i) {
    fmCall(FM_Text_AppendText, joined, fmCall(FM_Data_GetAsText, fmCall(FM_DataVect_At, args, i)), 0, 0xFFFFFFFFu);
  }
  fmCall(FM_Data_SetAsText, result, joined, fmCall(FM_Data_GetLocale, result), kDTText);
  fmCall(FM_Text_Delete, joined);
  return 0;
}

FMError FM_CALLBACK messages(int16_t, const FMExprEnv *, const FMDataVect *, FMData *result) {
  std::u16string copy;
  {
    std::lock_guard lock(fakeMutex);
    copy = messageLog;
  }
  setResultText(result, copy);
  return 0;
}

// FakeWhere: "session S file F" of the calculation's environment.
FMError FM_CALLBACK where(int16_t, const FMExprEnv *env, const FMDataVect *, FMData *result) {
  setResultText(result, u"session " + number(static_cast<long>(fmCall(FM_ExprEnv_SessionID, env))) + u" file " +
                            number(static_cast<long>(fmCall(FM_ExprEnv_FileID, env))));
  return 0;
}

// FakeScript(file; script {; parameter})
FMError FM_CALLBACK script(int16_t, const FMExprEnv *, const FMDataVect *args, FMData *) {
  const FMData *parameter = fmCall(FM_DataVect_Size, args) > 2 ? fmCall(FM_DataVect_At, args, 2) : nullptr;
  return latestBlock().cStartScript(fmCall(FM_Data_GetAsText, fmCall(FM_DataVect_At, args, 0)),
                                fmCall(FM_Data_GetAsText, fmCall(FM_DataVect_At, args, 1)), 3, parameter);
}

// FakeEvaluate(expression): evaluated in a fresh environment that the host
// fills through the current-environment callback.
FMError FM_CALLBACK evaluate(int16_t, const FMExprEnv *, const FMDataVect *args, FMData *result) {
  FMExprEnv *env = fmCall(FM_ExprEnv_Constructor1);
  FMError code = latestBlock().cCurrentEnv(env);
  if (code == 0) code = fmCall(FM_ExprEnv_Evaluate, env, fmCall(FM_Data_GetAsText, fmCall(FM_DataVect_At, args, 0)), result);
  fmCall(FM_ExprEnv_Delete, env);
  return code;
}

// FakeFail(code): answers the given error code.
FMError FM_CALLBACK fail(int16_t, const FMExprEnv *, const FMDataVect *args, FMData *) {
  return static_cast<FMError>(fmCall(FM_FixPt_AsLong, fmCall(FM_Data_GetAsNumber, fmCall(FM_DataVect_At, args, 0))));
}

// FakePause(milliseconds): a calculation that takes a while, for keys typed
// while it runs; it signals its start (see kPauseSignalVariable).
FMError FM_CALLBACK pause(int16_t, const FMExprEnv *, const FMDataVect *args, FMData *) {
  const long milliseconds = fmCall(FM_FixPt_AsLong, fmCall(FM_Data_GetAsNumber, fmCall(FM_DataVect_At, args, 0)));
  if (const char *signal = std::getenv(fmhost::kPauseSignalVariable)) {
    const int fifo = ::open(signal, O_WRONLY | O_NONBLOCK);
    if (fifo >= 0) {
      [[maybe_unused]] const ssize_t written = ::write(fifo, "s", 1);
      ::close(fifo);
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  return 0;
}

// FakeMeet(count): waits up to ten seconds until `count` calls have reached
// FakeMeet since the plug-in was loaded; "met" when they did, "alone"
// otherwise. The first caller meeting the last proves that they ran at the
// same time, without timing them.
FMError FM_CALLBACK meet(int16_t, const FMExprEnv *, const FMDataVect *args, FMData *result) {
  static std::mutex meetMutex;
  static std::condition_variable arrived;
  static long inside = 0;
  const long count = fmCall(FM_FixPt_AsLong, fmCall(FM_Data_GetAsNumber, fmCall(FM_DataVect_At, args, 0)));
  bool met = false;
  {
    std::unique_lock lock(meetMutex);
    ++inside;
    arrived.notify_all();
    met = arrived.wait_for(lock, std::chrono::seconds(10), [&] { return inside >= count; });
  }
  setResultText(result, met ? u"met" : u"alone");
  return 0;
}

// FakeLastError: the fake's account of its last failure, numbered so a test
// sees each call it makes.
FMError FM_CALLBACK lastError(int16_t, const FMExprEnv *, const FMDataVect *, FMData *result) {
  static std::atomic<long> calls = 0;
  setResultText(result, u"the fake's last error (" + number(++calls) + u")");
  return 0;
}

struct FunctionEntry {
  int16_t id;
  const char16_t *name;
  const char16_t *prototype;
  int32_t min;
  int32_t max;
  FMExtFunctionProc proc;
};

const FunctionEntry kFunctions[] = {
    {1, u"FakeEcho", u"FakeEcho( text {; suffix } )", 1, 2, echo},
    {2, u"FakeMessages", u"FakeMessages", 0, 0, messages},
    {3, u"FakeScript", u"FakeScript( file ; script {; parameter } )", 2, 3, script},
    {4, u"FakeEvaluate", u"FakeEvaluate( expression )", 1, 1, evaluate},
    {6, u"FakeLastError", u"FakeLastError", 0, 0, lastError},
    {7, u"FakePause", u"FakePause( milliseconds )", 1, 1, pause},
    {8, u"FakeWhere", u"FakeWhere", 0, 0, where},
    {9, u"FakeMeet", u"FakeMeet( count )", 1, 1, meet},
    {5, u"FakeFail", u"FakeFail( code )", 1, -1, fail},
};

void registerFunctions() {
  FMQuadChar *id = pluginId();
  for (const FunctionEntry &entry : kFunctions) {
    FMText *name = newText(entry.name);
    FMText *prototype = newText(entry.prototype);
    fmCall(FM_ExprEnv_RegisterExternalFunction, id, entry.id, name, prototype, entry.min, entry.max, 0,
                                        entry.proc);
    fmCall(FM_Text_Delete, prototype);
    fmCall(FM_Text_Delete, name);
  }
  fmCall(FM_QuadChar_Delete, id);
}

void unregisterFunctions() {
  FMQuadChar *id = pluginId();
  for (const FunctionEntry &entry : kFunctions) fmCall(FM_ExprEnv_UnRegisterExternalFunction, id, entry.id);
  fmCall(FM_QuadChar_Delete, id);
}

void answerString(FMCallBlock *block) {
  const char16_t *answer = nullptr;
  switch (block->param1) {
  case kFMXT_NameStr: answer = u"Fake Plug-in"; break;
  case kFMXT_AppConfigStr: answer = u"Answers for the driver tests (1.0)"; break;
  case kFMXT_OptionsStr: answer = askForSessionMessages ? u"FAKE1nnYnYn" : u"FAKE1nnYnnn"; break;
  default: return;
  }
  auto *buffer = reinterpret_cast<FMUniChar *>(block->result);
  const auto capacity = static_cast<size_t>(block->param3);
  if (capacity == 0) return;
  size_t i = 0;
  for (; answer[i] != 0 && i + 1 < capacity; ++i) buffer[i] = answer[i];
  buffer[i] = 0;
}

void showMessageBox(const char *text) {
  using Hook = void (*)(const char *);
  if (auto hook = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "fmhost_message_box_hook"))) hook(text);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void FMExternCallProc(FMCallBlock *block) {
  {
    std::lock_guard lock(fakeMutex);
    lastBlock = *block;
  }
  const std::u16string unsafe = block->unsafeCalls != 0 ? u" unsafe" : u"";
  switch (block->message) {
  case kFMXT_Init: {
    if (std::getenv("FMHOST_FAKE_REFUSE") != nullptr) { // stands in for a missing Java runtime
      block->result = kDoNotEnable;
      break;
    }
    const auto *version = reinterpret_cast<const char16_t *>(block->param2);
    Dl_info info{};
    const bool ownHandle = dladdr(reinterpret_cast<void *>(&FMExternCallProc), &info) != 0 &&
                           dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD) ==
                               reinterpret_cast<void *>(block->instanceID);
    if (ownHandle) dlclose(reinterpret_cast<void *>(block->instanceID)); // the NOLOAD reference
    log(u"init " + number(block->param1) + u" " + std::u16string(version) +
        (ownHandle ? u" own-handle" : u" foreign-handle"));
    registerFunctions();
    block->result = kCurrentExtnVersion;
    break;
  }
  case kFMXT_Idle:
    log(u"idle " + number(block->param1) +
        (block->param2 != 0 ? u" session " + number(static_cast<long>(block->param2)) : u"") + unsafe);
    break;
  case kFMXT_SessionShutdown:
    log(u"session shutdown " + number(static_cast<long>(block->param2)) + unsafe);
    break;
  case kFMXT_FileShutdown:
    log(u"file shutdown " + number(static_cast<long>(block->param2)) + u" " +
        number(static_cast<long>(block->param3)) + unsafe);
    break;
  case kFMXT_DoAppPreferences:
    log(u"preferences");
    showMessageBox("Fake Plug-in has no preferences");
    break;
  case kFMXT_Shutdown:
    log(u"shutdown");
    unregisterFunctions();
    break;
  case kFMXT_GetString: answerString(block); break;
  default: break;
  }
}
