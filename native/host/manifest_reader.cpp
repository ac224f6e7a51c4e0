#include "log.h"
#include "manifest.h"

#include "zip_archive.h"

#include <vector>

namespace host {

PluginMetadata readPluginMetadata(const std::optional<std::string> &pluginPath) {
  static constexpr char kEntry[] = "META-INF/MANIFEST.MF";
  static constexpr int kCaseInsensitive = 2;

  // The archive sits behind the library; the zip reader finds it from the end
  // of the file and allows for the bytes in front of it.
  unzFile zip = pluginPath ? platform::openZipArchive(*pluginPath) : nullptr;
  if (unzLocateFile(zip, kEntry, kCaseInsensitive) != UNZ_OK) {
    log("Could not locate manifest entry: %s\n", kEntry);
  }
  unz_file_info info{};
  char entryName[256];
  if (unzGetCurrentFileInfo(zip, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) !=
      UNZ_OK) {
    log("Could not get info for manifest entry: %s\n", kEntry);
  }
  if (unzOpenCurrentFile(zip) != UNZ_OK) {
    log("Could not open manifest entry: %s\n", kEntry);
  }
  std::vector<char> text(kManifestReadLimit);
  int read = unzReadCurrentFile(zip, text.data(), static_cast<unsigned>(text.size()));
  size_t length = read > 0 ? static_cast<size_t>(read) : 0;
  if (unzCloseCurrentFile(zip) != UNZ_OK) {
    log("Could not close manifest entry: %s\n", kEntry);
  }
  if (zip != nullptr) {
    unzClose(zip);
  } else {
    log("Could not close zip file: %s\n", pluginPath ? pluginPath->c_str() : "(null)");
  }
  return parseManifest(std::string_view(text.data(), length));
}

} // namespace host
