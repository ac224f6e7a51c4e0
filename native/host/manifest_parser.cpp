#include "log.h"
#include "manifest.h"

namespace host {
namespace {

enum class Phase { Key, Value, LineEnd };

struct Header {
  std::string key;
  std::string value;
};

// Reads one header from `at`, leaving `at` on the first character of the
// next header. Returns nothing when no further header can be taken.
std::optional<Header> takeHeader(std::string_view text, size_t &at) {
  if (at >= text.size()) {
    return std::nullopt;
  }
  Header header;
  Phase phase = Phase::Key;
  int lineFeeds = 0;
  while (true) {
    if (at >= text.size()) {
      // The header stands when its line ended, at most one empty line after it.
      if (phase == Phase::LineEnd && lineFeeds <= 2) {
        return header;
      }
      return std::nullopt;
    }
    char c = text[at];
    if (c == '\r') {
      ++at;
      continue;
    }
    switch (phase) {
    case Phase::Key:
      if (c == ' ' && header.key.empty()) {
        break;
      }
      if (c == ':') {
        phase = Phase::Value;
      } else if (header.key.size() < kManifestKeyLimit) {
        header.key += c;
      }
      break;
    case Phase::Value:
      if (c == ' ' && header.value.empty()) {
        break;
      }
      if (c == '\n') {
        phase = Phase::LineEnd;
        lineFeeds = 1;
      } else if (header.value.size() < kManifestValueLimit) {
        header.value += c;
      }
      break;
    case Phase::LineEnd:
      if (c == ' ') {
        phase = Phase::Value; // a continuation line: the space itself is dropped
      } else if (c == '\n') {
        ++lineFeeds;
      } else {
        return header;
      }
      break;
    }
    ++at;
  }
}

} // namespace

PluginMetadata parseManifest(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  PluginMetadata metadata;
  size_t at = 0;
  while (auto header = takeHeader(text, at)) {
    const std::string &key = header->key;
    if (key == "plugin-name") {
      metadata.name = header->value;
    } else if (key == "plugin-options") {
      metadata.options = header->value;
    } else if (key == "plugin-help") {
      metadata.helpText = header->value;
    } else if (key == "plugin-version") {
      metadata.version = header->value;
    } else if (key != "Manifest-Version" && key != "pluginClassName") {
      log("Unrecognized manifest key: %s\n", key.c_str());
    }
  }
  return metadata;
}

} // namespace host
