/*
 * Builds ctime text with fixed English names, formatting through snprintf into a fixed buffer.
 */
#include "time_text.h"

#include <algorithm>
#include <cstdio>

namespace platform {

std::string ctimeText(const std::tm &local) {
  // strftime would follow the locale the process has switched to.
  static constexpr const char *kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char *kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char *day = local.tm_wday >= 0 && local.tm_wday < 7 ? kDays[local.tm_wday] : "???";
  const char *month = local.tm_mon >= 0 && local.tm_mon < 12 ? kMonths[local.tm_mon] : "???";
  char buffer[64];
  // %3d pads the day, so the 5th gives "Jun  5"; tm_year 93 prints 1993.
  int length = std::snprintf(buffer, sizeof buffer, "%s %s%3d %.2d:%.2d:%.2d %d", day, month,
                             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                             local.tm_year + 1900);
  // snprintf reports the untruncated length, so it is capped at 63; an error gives empty text.
  return std::string(buffer, length > 0 ? std::min(static_cast<size_t>(length), sizeof buffer - 1) : 0);
}

} // namespace platform
