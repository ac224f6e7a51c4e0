// Manifest text of any bytes: the parser keeps within its limits.
#include "manifest.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const host::PluginMetadata metadata =
      host::parseManifest(std::string_view(reinterpret_cast<const char *>(data), size));
  for (const auto *value : {&metadata.name, &metadata.options, &metadata.helpText, &metadata.version}) {
    if (*value && ((*value)->size() > host::kManifestValueLimit || (*value)->find('\0') != std::string::npos)) {
      std::abort();
    }
  }
  return 0;
}
