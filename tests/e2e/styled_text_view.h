// Styled results written out as one string, so a test states the text and
// its style runs in a single expectation: plain text as it is, each run as
// [text|red,green,blue|face], with "|size" added when the size is not the
// default.
#pragma once

#include "objects/text.h"

#include <string>

namespace e2e {

inline std::string styledView(const fmhost::Text &text) {
  std::string out;
  uint32_t at = 0;
  for (const auto &run : text.runs()) {
    out += text.subText(at, run.start - at).toUtf8();
    const auto &style = run.style;
    out += "[" + text.subText(run.start, run.length).toUtf8() + "|" + std::to_string(style.color.red) + "," +
           std::to_string(style.color.green) + "," + std::to_string(style.color.blue) + "|" +
           std::to_string(style.face);
    if (style.size != fmhost::Text::defaultStyle().size) {
      out += "|" + std::to_string(style.size);
    }
    out += "]";
    at = run.start + run.length;
  }
  return out + text.subText(at).toUtf8();
}

} // namespace e2e
