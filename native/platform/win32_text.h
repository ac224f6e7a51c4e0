// UTF-8 and Windows' UTF-16 texts, one into the other. Windows only.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// Converts UTF-8 to UTF-16 in two passes: the first call only measures, the second fills a string
// of exactly that size; empty input or a failed measure gives empty text.
inline std::wstring wide(const std::string &utf8) {
  if (utf8.empty()) {
    return {};
  }
  int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (units <= 0) {
    return {};
  }
  std::wstring text(static_cast<size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), units);
  return text;
}

// The same two passes in the other direction, over exactly `units` code units, so the text needs
// no terminator and embedded zeros are kept.
inline std::string narrow(const wchar_t *text, size_t units) {
  if (units == 0) {
    return {};
  }
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) {
    return {};
  }
  std::string utf8(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(units), utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

inline std::string narrow(const std::wstring &text) { return narrow(text.data(), text.size()); }

} // namespace platform::win32
