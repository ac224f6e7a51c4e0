// One plug-in driven the way FileMaker drives it: messages through
// FMExternCallProc with a real call block, and the plug-in's registered
// functions called from calculations. Like FileMaker Server, it can run
// calculations in several sessions at once, each on a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
  // Passes 0 as the call block's instance id instead of the plug-in's module
  // handle, as a FileMaker that leaves it unset would.
  bool zeroInstanceId = false;
};

// Where a calculation runs on a server: its session and its file. 0 and 0
// when nobody says, as on a desktop.
struct CalcPlace {
  uintptr_t sessionId = 0;
  uintptr_t fileId = 0;
};

// One server session's calculations, run in order on a thread of its own.
struct SessionScript {
  CalcPlace place;
  std::vector<std::string> calculations;
};

// Called on the session's thread after each of its calculations, with the
// calculation's index in the script.
using SessionResultHandler =
    std::function<void(const SessionScript &script, size_t index, const Evaluation &result)>;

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
  // Parameter 2 carries the session id, as FileMaker Server sends it.
  void idle(uint8_t idleState, uintptr_t sessionId = 0);
  void preferences();
  void shutdown();
  // The answer up to its terminating zero (or the full capacity without one).
  std::u16string getString(uint8_t id, uint32_t capacity);

  std::vector<RegisteredFunction> functions() const { return HostState::instance().functions(); }
  Evaluation evaluate(const std::string &expression, CalcPlace place = {});

  // Whether the plug-in asks for the session and file shutdown messages:
  // character 10 of its options string is 'Y'. Asked once.
  bool wantsSessionMessages();
  // Message 8 for the session, message 9 for the session's file; each only
  // when the plug-in asks for them.
  void endSession(uintptr_t sessionId);
  void endFile(uintptr_t sessionId, uintptr_t fileId);
  // Runs every script at once, each on a thread of its own, as FileMaker
  // Server runs its sessions; when a script is done, its file and then its
  // session end on that thread. Answers each script's evaluations in order.
  std::vector<std::vector<Evaluation>> runSessions(const std::vector<SessionScript> &scripts,
                                                   const SessionResultHandler &onResult = {});

  std::vector<ScriptCall> scriptCalls() const;
  int currentEnvironmentRequests() const { return currentEnvRequests_; }

private:
  FMCallBlock blockFor(FMMessage message) const;
  void sendSessionMessage(FMMessage message, uintptr_t sessionId, uintptr_t fileId);
  static FMError FM_CALLBACK startScript(const FMText *fileName, const FMText *scriptName,
                                     uint8_t control, const FMData *parameter);
  static FMError FM_CALLBACK currentEnvironment(FMExprEnv *env);

  SessionOptions options_;
  PluginLibrary library_;
  // Calls back into FileMaker are safe only on this thread.
  const std::thread::id mainThread_ = std::this_thread::get_id();
  mutable std::mutex mutex_; // guards scriptCalls_ and sessionMessages_
  std::vector<ScriptCall> scriptCalls_;
  std::optional<bool> sessionMessages_;
  std::atomic<int> currentEnvRequests_{0};
};

} // namespace fmhost
