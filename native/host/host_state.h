// Process-wide state of the native host. Written while FileMaker initialises
// or shuts the plug-in down (one message at a time), so it takes no lock; the
// last call block is the exception: a server sends messages from any thread.
#pragma once

#include "fm_plugin.h"

#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct PluginMetadata {
  std::optional<std::string> name;
  std::optional<std::string> options;
  std::optional<std::string> helpText;
  std::optional<std::string> version;
};

struct HostState {
  int16_t appTypeCode = -1;
  std::string appTypeName = "Unknown";
  bool headless = false;
  int32_t debuggerPort = 4410;
  PluginMetadata metadata{std::string("Unknown"), {}, {}, {}};
  bool metadataRead = false;
  std::optional<std::string> vmError;
  bool errorBoxShown = false;
  void *idleMethod = nullptr; // jmethodID of fmxIdle once looked up
};

HostState &state();

// A copy of the most recent message's call block: FileMaker's block lives
// only for its message, while natives read the instance id and script entry
// later, on any thread. Both take a lock; the block is copied, never shared.
void rememberCallBlock(const FMCallBlock &block);
std::optional<FMCallBlock> lastCallBlock();

// Text for %s arguments: an absent value prints as "(null)".
inline const char *orNull(const std::optional<std::string> &text) {
  return text ? text->c_str() : "(null)";
}

} // namespace host
