// One plug-in driven the way FileMaker drives it: messages through
// FMExternCallProc with a real call block, and the plug-in's registered
// functions called from calculations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/host_state.h"
#include "driver/plugin_library.h"
#include "fm_plugin.h"
#include "objects/data_value.h"
#include "objects/expression_env.h"

namespace fmhost {

struct ScriptCall {
  std::string fileName;
  std::string scriptName;
  uint8_t control = 0;
  bool hasParameter = false;
  std::string parameter;
};

struct Evaluation {
  Data value;
  FMError error = 0;
  std::string reason; // the failure in words, when error is not 0
};

struct SessionOptions {
  std::string applicationVersion = "ProAdvanced 19.0.1";
  // Keep false for plug-ins that start a Java VM.
  bool unloadOnClose = false;
};

class PluginSession {
public:
  // The session is usable when loaded(); otherwise error() says why. Only one
  // session is active at a time: the call block's callbacks report to it.
  PluginSession(const std::string &pluginPath, SessionOptions options = {});
  ~PluginSession();
  PluginSession(const PluginSession &) = delete;
  PluginSession &operator=(const PluginSession &) = delete;

  bool loaded() const { return library_.loaded(); }
  const std::string &error() const { return library_.error(); }

  // The plug-in's answer: kCurrentExtnVersion when it enabled itself, -2
  // when it refused.
  intptr_t init(uint8_t applicationType);
  void idle(uint8_t idleState);
  void preferences();
  void shutdown();
  // The answer up to its terminating zero (or the full capacity without one).
  std::u16string getString(uint8_t id, uint32_t capacity);

  std::vector<RegisteredFunction> functions() const { return HostState::instance().functions(); }
  Evaluation evaluate(const std::string &expression);

  const std::vector<ScriptCall> &scriptCalls() const { return scriptCalls_; }
  int currentEnvironmentRequests() const { return currentEnvRequests_; }

private:
  FMCallBlock blockFor(FMMessage message) const;
  static FMError FM_CALLBACK startScript(const FMText *fileName, const FMText *scriptName,
                                     uint8_t control, const FMData *parameter);
  static FMError FM_CALLBACK currentEnvironment(FMExprEnv *env);

  SessionOptions options_;
  PluginLibrary library_;
  std::vector<ScriptCall> scriptCalls_;
  int currentEnvRequests_ = 0;
};

} // namespace fmhost
