// The payload manifest: the plug-in's name, options string, help text and
// version, read by the native host itself before any Java VM exists.
#pragma once

#include "host_state.h"

#include <optional>
#include <string>
#include <string_view>

namespace host {

// Only this much of the manifest entry is read and parsed.
constexpr size_t kManifestReadLimit = 8192;
// Longest key and value the parser keeps; longer ones are cut at the limit.
constexpr size_t kManifestKeyLimit = 71;
constexpr size_t kManifestValueLimit = 251;

// Parses manifest text; unrecognised keys are logged.
PluginMetadata parseManifest(std::string_view text);

// Reads and parses META-INF/MANIFEST.MF of the archive appended to the file.
// Never fails: every problem is logged and leaves its values absent.
PluginMetadata readPluginMetadata(const std::optional<std::string> &pluginPath);

} // namespace host
