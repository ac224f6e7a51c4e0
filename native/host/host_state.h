// Process-wide state of the native host. Written only on FileMaker's thread
// (one message at a time), so it takes no lock.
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
  // A copy of the most recent call block: FileMaker's block lives only for
  // its call, while natives read the instance id and script entry later.
  std::optional<FMCallBlock> callBlock;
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

// Text for %s arguments: an absent value prints as "(null)".
inline const char *orNull(const std::optional<std::string> &text) {
  return text ? text->c_str() : "(null)";
}

} // namespace host
