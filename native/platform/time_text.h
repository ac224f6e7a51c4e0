// The ctime form of a broken-down time, shared by both sides of the seam.
#pragma once

#include <ctime>
#include <string>

namespace platform {

// "Wed Jun 30 21:49:08 1993": English names whatever the process's locale,
// without the trailing line break.
std::string ctimeText(const std::tm &local);

} // namespace platform
