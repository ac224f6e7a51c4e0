// Opening a zip archive by a UTF-8 path, whatever characters its folders have.
#pragma once

#include <unzip.h>

#include <string>

namespace platform {

// The archive, or null when it cannot be opened.
unzFile openZipArchive(const std::string &utf8Path);

} // namespace platform
