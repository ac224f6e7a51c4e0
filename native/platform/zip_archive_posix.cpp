/*
 * Opens a zip archive by handing the UTF-8 path bytes unchanged to minizip's unzOpen.
 */
#include "zip_archive.h"

namespace platform {

unzFile openZipArchive(const std::string &utf8Path) { return unzOpen(utf8Path.c_str()); }

} // namespace platform
