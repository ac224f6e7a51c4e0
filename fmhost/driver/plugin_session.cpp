#include "driver/plugin_session.h"

#include <atomic>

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

} // namespace

PluginSession::PluginSession(const std::string &pluginPath, SessionOptions options)
    : options_(std::move(options)), library_(pluginPath, options_.unloadOnClose) {
  HostState::instance().setGetValue("ApplicationVersion", options_.applicationVersion);
  activeSession = this;
  // The thread that drives the plug-in is FileMaker's: its window is in front.
  mainWindow();
}

PluginSession::~PluginSession() {
  PluginSession *self = this;
  activeSession.compare_exchange_strong(self, nullptr);
}

FMCallBlock PluginSession::blockFor(FMMessage message) const {
  FMCallBlock block{};
  block.apiVersion = static_cast<int16_t>(kCurrentExtnVersion);
  block.unusedId = -1; // as FileMaker 19 and later set it
  block.entryPoint = library_.entry();
  block.message = message;
  block.instanceID = reinterpret_cast<intptr_t>(library_.handle());
  block.cStartScript = &PluginSession::startScript;
  block.cCurrentEnv = &PluginSession::currentEnvironment;
  return block;
}

intptr_t PluginSession::init(uint8_t applicationType) {
  if (!loaded()) return kDoNotEnable;
  const std::u16string version = utf8ToUtf16(options_.applicationVersion);
  FMCallBlock block = blockFor(kFMXT_Init);
  block.param1 = applicationType;
  block.param2 = reinterpret_cast<uintptr_t>(version.c_str());
  library_.call(block);
  return block.result;
}

void PluginSession::idle(uint8_t idleState) {
  if (!loaded()) return;
  FMCallBlock block = blockFor(kFMXT_Idle);
  block.param1 = idleState;
  library_.call(block);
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
  block.result = reinterpret_cast<intptr_t>(buffer.data());
  library_.call(block);
  std::u16string answer;
  for (FMUniChar unit : buffer) {
    if (unit == 0) break;
    answer += static_cast<char16_t>(unit);
  }
  return answer;
}

Evaluation PluginSession::evaluate(const std::string &expression) {
  ExprEnv env;
  env.bound = true;
  Evaluation evaluation;
  const Text source = Text::fromUtf8(expression);
  // FileMaker's own calculation, not a plug-in's library call.
  evaluation.error = guarded<FMError>(error::kCalculation, [&] {
    return evaluateCalculation(env, source.units(), evaluation.value, &evaluation.reason);
  });
  if (evaluation.error != 0 && evaluation.reason.empty()) evaluation.reason = "the calculation failed";
  return evaluation;
}

FMError FM_CALLBACK PluginSession::startScript(const FMText *fileName, const FMText *scriptName,
                                           uint8_t control, const FMData *parameter) {
  PluginSession *session = activeSession;
  if (session == nullptr) return 3; // no file to run a script in
  return guarded<FMError>(-1, [&]() -> FMError {
    ScriptCall call;
    call.fileName = fileName == nullptr ? "" : impl(fileName)->toUtf8();
    call.scriptName = scriptName == nullptr ? "" : impl(scriptName)->toUtf8();
    call.control = control;
    call.hasParameter = parameter != nullptr;
    if (parameter != nullptr) call.parameter = impl(parameter)->asText().toUtf8();
    session->scriptCalls_.push_back(std::move(call));
    return 0;
  });
}

FMError FM_CALLBACK PluginSession::currentEnvironment(FMExprEnv *env) {
  if (env == nullptr) return 5;
  impl(env)->bound = true;
  if (PluginSession *session = activeSession) ++session->currentEnvRequests_;
  return 0;
}

} // namespace fmhost
