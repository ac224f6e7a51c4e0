/*
 * Drives one loaded plug-in through its single entry point: each message builds a fresh call
 * block, fills its parameters and calls the plug-in. runSessions evaluates each script's
 * calculations on its own thread, then sends the file and session shutdown messages. The plug-in's
 * callbacks find the session through a process-wide pointer and the calculation place through a
 * thread-local that evaluate sets and restores around each calculation. Script requests are
 * recorded under the mutex and read back with scriptCalls.
 */
#include "driver/plugin_session.h"


#include "calc/evaluator.h"
#include "gui/fm_windows.h"
#include "objects/api_guard.h"
#include "objects/error_codes.h"
#include "objects/handles.h"
#include "objects/utf.h"

namespace fmhost {

namespace {

// The call block's callbacks carry no context pointer, so they find the
// session here.
std::atomic<PluginSession *> activeSession{nullptr};

// Where the calculation running on this thread runs: an environment the
// plug-in asks for while it runs belongs there too.
thread_local CalcPlace currentPlace;

// Character 10 of a plug-in's options string asks for the session and file
// shutdown messages.
constexpr size_t kSessionMessagesOption = 9;

} // namespace

PluginSession::PluginSession(const std::string &pluginPath, SessionOptions options)
    : options_(std::move(options)), library_(pluginPath, options_.unloadOnClose) {
  HostState::instance().setGetValue("ApplicationVersion", options_.applicationVersion);
  // The session constructed last becomes the one the callbacks see.
  activeSession = this;
  // The thread that drives the plug-in is FileMaker's: its window is in front.
  mainWindow();
}

PluginSession::~PluginSession() {
  PluginSession *self = this;
  // Cleared only if it still points here, so destroying an older session leaves a newer one in
  // place.
  activeSession.compare_exchange_strong(self, nullptr);
}

FMCallBlock PluginSession::blockFor(FMMessage message) const {
  FMCallBlock block{};
  block.apiVersion = static_cast<int16_t>(kCurrentExtnVersion);
  block.unusedId = -1; // as FileMaker 19 and later set it
  block.entryPoint = library_.entry();
  block.message = message;
  // 0 only on the thread stored in mainThread_, and 1 on any other, such as runSessions' threads.
  block.unsafeCalls = std::this_thread::get_id() == mainThread_ ? 0 : 1;
  // The library handle serves as the instance id unless the options ask for zero.
  block.instanceID = options_.zeroInstanceId ? 0 : reinterpret_cast<intptr_t>(library_.handle());
  block.cStartScript = &PluginSession::startScript;
  block.cCurrentEnv = &PluginSession::currentEnvironment;
  return block;
}

intptr_t PluginSession::init(uint8_t applicationType) {
  if (!loaded()) return kDoNotEnable;
  // Kept in a local until the call returns, because param2 points into it.
  const std::u16string version = utf8ToUtf16(options_.applicationVersion);
  FMCallBlock block = blockFor(kFMXT_Init);
  block.param1 = applicationType;
  block.param2 = reinterpret_cast<uintptr_t>(version.c_str());
  library_.call(block);
  return block.result;
}

void PluginSession::idle(uint8_t idleState, uintptr_t sessionId) {
  if (!loaded()) return;
  FMCallBlock block = blockFor(kFMXT_Idle);
  block.param1 = idleState;
  block.param2 = sessionId;
  library_.call(block);
}

bool PluginSession::wantsSessionMessages() {
  if (!loaded()) return false;
  {
    std::lock_guard lock(mutex_);
    // Once answered, the cached value is returned without asking the plug-in again.
    if (sessionMessages_) return *sessionMessages_;
  }
  // Asked without the lock: the plug-in may call back while it answers.
  const std::u16string options = getString(kFMXT_OptionsStr, 1024);
  // A string of nine units or fewer, or any character other than 'Y' at that place, means no.
  const bool wanted = options.size() > kSessionMessagesOption && options[kSessionMessagesOption] == u'Y';
  std::lock_guard lock(mutex_);
  // If two threads asked at once, the first stored answer is kept, so every caller sees the same
  // one.
  if (!sessionMessages_) sessionMessages_ = wanted;
  return *sessionMessages_;
}

void PluginSession::sendSessionMessage(FMMessage message, uintptr_t sessionId, uintptr_t fileId) {
  if (!wantsSessionMessages()) return;
  FMCallBlock block = blockFor(message);
  block.param2 = sessionId;
  block.param3 = fileId;
  library_.call(block);
}

void PluginSession::endSession(uintptr_t sessionId) {
  sendSessionMessage(kFMXT_SessionShutdown, sessionId, 0);
}

void PluginSession::endFile(uintptr_t sessionId, uintptr_t fileId) {
  sendSessionMessage(kFMXT_FileShutdown, sessionId, fileId);
}

std::vector<std::vector<Evaluation>> PluginSession::runSessions(const std::vector<SessionScript> &scripts,
                                                                const SessionResultHandler &onResult) {
  // Asked here, so that the sessions' threads only read the answer.
  wantsSessionMessages();
  // Sized up front, so each thread appends only to its own vector and no lock is needed.
  std::vector<std::vector<Evaluation>> results(scripts.size());
  std::vector<std::thread> threads;
  threads.reserve(scripts.size());
  for (size_t i = 0; i < scripts.size(); ++i) {
    threads.emplace_back([this, &script = scripts[i], &mine = results[i], &onResult] {
      for (size_t index = 0; index < script.calculations.size(); ++index) {
        mine.push_back(evaluate(script.calculations[index], script.place));
        // onResult may run on several threads at once.
        if (onResult) onResult(script, index, mine.back());
      }
      // The file shutdown comes before the session shutdown, and both come only after all of that
      // script's calculations.
      endFile(script.place.sessionId, script.place.fileId);
      endSession(script.place.sessionId);
    });
  }
  for (std::thread &thread : threads) thread.join();
  return results;
}

std::vector<ScriptCall> PluginSession::scriptCalls() const {
  std::lock_guard lock(mutex_);
  return scriptCalls_;
}

void PluginSession::preferences() {
  if (!loaded()) return;
  FMCallBlock block = blockFor(kFMXT_DoAppPreferences);
  library_.call(block);
}

void PluginSession::shutdown() {
  if (!loaded()) return;
  FMCallBlock block = blockFor(kFMXT_Shutdown);
  library_.call(block);
}

std::u16string PluginSession::getString(uint8_t id, uint32_t capacity) {
  if (!loaded()) return {};
  // Exactly `capacity` units, so a sanitizer build catches a plug-in that
  // writes past the end.
  std::vector<FMUniChar> buffer(capacity, 0);
  FMCallBlock block = blockFor(kFMXT_GetString);
  block.param1 = id;
  block.param3 = capacity;
  // The buffer goes through the result field and its capacity through param3.
  block.result = reinterpret_cast<intptr_t>(buffer.data());
  library_.call(block);
  std::u16string answer;
  // Reading stops at the first NUL. A plug-in that fills every unit gets all capacity units back.
  for (FMUniChar unit : buffer) {
    if (unit == 0) break;
    answer += static_cast<char16_t>(unit);
  }
  return answer;
}

Evaluation PluginSession::evaluate(const std::string &expression, CalcPlace place) {
  ExprEnv env;
  env.bound = true;
  env.sessionId = place.sessionId;
  env.fileId = place.fileId;
  // The outer place is saved and put back, so a calculation started while another runs on this
  // thread does not leave its place behind.
  const CalcPlace outer = currentPlace;
  currentPlace = place;
  Evaluation evaluation;
  const Text source = Text::fromUtf8(expression);
  // FileMaker's own calculation, not a plug-in's library call.
  evaluation.error = guarded<FMError>(error::kCalculation, [&] {
    return evaluateCalculation(env, source.units(), evaluation.value, &evaluation.reason);
  });
  currentPlace = outer;
  // A failed calculation that gave no reason gets a generic one.
  if (evaluation.error != 0 && evaluation.reason.empty()) evaluation.reason = "the calculation failed";
  return evaluation;
}

FMError FM_CALLBACK PluginSession::startScript(const FMText *fileName, const FMText *scriptName,
                                           uint8_t control, const FMData *parameter) {
  PluginSession *session = activeSession;
  // With no active session, 3 is returned and nothing is recorded.
  if (session == nullptr) return 3; // no file to run a script in
  return guarded<FMError>(-1, [&]() -> FMError {
    ScriptCall call;
    // A null name is recorded as empty, and a parameter is stored as its text.
    call.fileName = fileName == nullptr ? "" : impl(fileName)->toUtf8();
    call.scriptName = scriptName == nullptr ? "" : impl(scriptName)->toUtf8();
    call.control = control;
    call.hasParameter = parameter != nullptr;
    if (parameter != nullptr) call.parameter = impl(parameter)->asText().toUtf8();
    std::lock_guard lock(session->mutex_);
    session->scriptCalls_.push_back(std::move(call));
    return 0;
  });
}

FMError FM_CALLBACK PluginSession::currentEnvironment(FMExprEnv *env) {
  // A null environment gets 5 and is left untouched.
  if (env == nullptr) return 5;
  impl(env)->bound = true;
  // The place comes from this thread's running evaluate. On a thread with none, it is a default
  // CalcPlace.
  impl(env)->sessionId = currentPlace.sessionId;
  impl(env)->fileId = currentPlace.fileId;
  // The count grows only while a session is active.
  if (PluginSession *session = activeSession) ++session->currentEnvRequests_;
  return 0;
}

} // namespace fmhost
