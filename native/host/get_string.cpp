/*
 * Answers FileMaker's get-string message. On first use it reads the plug-in's metadata from its
 * own module file, then picks the name, description or options text by string id and converts it
 * to UTF-16 into FileMaker's buffer. The description joins help text and version and is cut to
 * fit, never inside a UTF-8 character.
 */
#include "host_state.h"
#include "log.h"
#include "manifest.h"
#include "messages.h"
#include "platform.h"
#include "utf16_conversion.h"

namespace host {
namespace {

// The preferences description is composed in a buffer of this size.
constexpr size_t kDescriptionLimit = 404;

void readMetadataOnce(const FMCallBlock &block) {
  HostState &host = state();
  if (host.metadataRead) {
    return;
  }
  PluginMetadata read = readPluginMetadata(platform::modulePath(block.instanceID));
  host.metadata.name = read.name; // replaces "Unknown" even when absent
  host.metadata.options = read.options;
  host.metadata.helpText = read.helpText;
  host.metadata.version = read.version;
  log("Finished reading metadata; (%s) (%s) (%s) (%s)\n", orNull(host.metadata.name),
      orNull(host.metadata.options), orNull(host.metadata.helpText), orNull(host.metadata.version));
  host.metadataRead = true;
}

} // namespace

void handleGetString(FMCallBlock &block) {
  readMetadataOnce(block);
  const PluginMetadata &metadata = state().metadata;
  std::string answer;
  switch (block.param1) {
  case kFMXT_NameStr:
    answer = metadata.name.value_or("");
    break;
  case kFMXT_AppConfigStr:
    answer = metadata.helpText.value_or("") + " (" + metadata.version.value_or("") + ")";
    if (answer.size() > kDescriptionLimit - 1) {
      size_t cut = kDescriptionLimit - 1;
      // UTF-8 continuation bytes have the form 10xxxxxx, and stepping back past them leaves cut on
      // a lead byte, so resize drops the whole character; a 2-byte character at bytes 402 and 403
      // moves cut from 403 to 402, keeping 402 bytes.
      while (cut > 0 && (static_cast<unsigned char>(answer[cut]) & 0xC0) == 0x80) {
        --cut; // never split a character
      }
      answer.resize(cut);
    }
    break;
  case kFMXT_OptionsStr:
    answer = metadata.options.value_or("");
    break;
  default:
    return;
  }
  auto *buffer = reinterpret_cast<FMUniChar *>(block.result);
  size_t capacity = static_cast<size_t>(block.param3);
  convertToUtf16(answer, buffer, capacity);
}

} // namespace host
