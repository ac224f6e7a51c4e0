// A plug-in file whose appended archive is damaged or hostile: the manifest
// read logs and carries on.
#include "manifest.h"

#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = "/tmp/quillet-fuzz-" + std::to_string(getpid()) + ".fmx";
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return 0;
  }
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  host::readPluginMetadata(path);
  return 0;
}
