#include "zip_archive.h"
#include "win32_text.h"

#include <iowin32.h>

namespace platform {

// minizip's own opening would take the path in the 8-bit code page, which
// cannot name every folder a user may have; the wide functions can.
unzFile openZipArchive(const std::string &utf8Path) {
  zlib_filefunc64_def files;
  fill_win32_filefunc64W(&files);
  std::wstring widePath = win32::wide(utf8Path);
  return unzOpen2_64(widePath.c_str(), &files);
}

} // namespace platform
