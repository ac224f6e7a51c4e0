/*
 * Reads what a Java runtime folder reports about itself. The major version comes from the
 * JAVA_VERSION line of the folder's release file, or else from a fallback version text. The
 * machine comes from the OS_ARCH line, brought to one spelling, or else from the machine field in
 * the runtime library's PE or ELF header. ownMachine gives the plug-in's own machine in the same
 * spelling, from compiler macros, so the two can be compared as plain strings. A missing file, an
 * unreadable header or an unknown value gives 0 or "" rather than an error.
 */
#include "runtime_version.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace vm {
namespace {

// Parses the run of digits starting at `at` and moves `at` past the digits it used. It returns -1
// when no digit is there. Parsing stops once the value reaches 100000, so the result stays below
// 1000000 and cannot overflow an int.
int leadingNumber(const std::string &text, size_t &at) {
  int value = 0;
  bool any = false;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 100000) {
    value = value * 10 + (text[at++] - '0');
    any = true;
  }
  return any ? value : -1;
}

// The quoted value of `NAME="..."` in the release file, or "".
std::string releaseValue(const std::string &javaHome, const std::string &name) {
  // javaHome must end in a separator, because the file name is appended to it directly. A file
  // that does not open reads no lines and gives "".
  std::ifstream release(javaHome + "release");
  std::string line;
  const std::string prefix = name + "=\"";
  while (std::getline(release, line)) {
    // rfind from position 0 matches only at the start of a line, so NAME must begin the line. For
    // example, JAVA_VERSION="17.0.2" gives 17.0.2. When the closing quote is missing, the rest of
    // the line is kept.
    if (line.rfind(prefix, 0) == 0) {
      std::string value = line.substr(prefix.size());
      size_t quote = value.find('"');
      return quote == std::string::npos ? value : value.substr(0, quote);
    }
  }
  return "";
}

std::string canonicalMachine(const std::string &name) {
  if (name == "x86_64" || name == "amd64" || name == "x64") {
    return "x86_64";
  }
  if (name == "x86" || name == "i386" || name == "i486" || name == "i586" || name == "i686") {
    return "x86";
  }
  if (name == "aarch64" || name == "arm64") {
    return "aarch64";
  }
  return name;
}

// Builds the value least significant byte first by walking the bytes from the last one. The bytes
// {0x4C, 0x01} give 0x014C.
uint32_t littleEndian(const unsigned char *bytes, size_t count) {
  uint32_t value = 0;
  for (size_t i = count; i > 0; --i) {
    value = (value << 8) | bytes[i - 1];
  }
  return value;
}

// The machine field of a PE (Windows) or ELF (Linux) library.
std::string libraryMachine(const std::string &libraryPath) {
  std::ifstream file(libraryPath, std::ios::binary);
  std::array<unsigned char, 64> head{};
  if (!file.read(reinterpret_cast<char *>(head.data()), head.size())) {
    return "";
  }
  // PE: the 4-byte value at 0x3C is the offset of the "PE\0\0" signature, and the 2-byte machine
  // field follows the signature.
  if (head[0] == 'M' && head[1] == 'Z') {
    const uint32_t peOffset = littleEndian(&head[0x3C], 4);
    std::array<unsigned char, 6> pe{};
    file.seekg(peOffset);
    if (!file.read(reinterpret_cast<char *>(pe.data()), pe.size()) || pe[0] != 'P' || pe[1] != 'E' ||
        pe[2] != 0 || pe[3] != 0) {
      return "";
    }
    switch (littleEndian(&pe[4], 2)) {
    case 0x014C: return "x86";
    case 0x8664: return "x86_64";
    case 0xAA64: return "aarch64";
    default: return "";
    }
  }
  // ELF: only files with byte 5 equal to 1 are read, because the machine field at byte 18 is
  // decoded little-endian.
  if (head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F' && head[5] == 1) {
    switch (littleEndian(&head[18], 2)) {
    case 3: return "x86";
    case 62: return "x86_64";
    case 183: return "aarch64";
    default: return "";
    }
  }
  return "";
}

} // namespace

int majorFromVersionText(const std::string &text) {
  size_t at = text.find_first_of("0123456789");
  if (at == std::string::npos) {
    return 0;
  }
  int first = leadingNumber(text, at);
  // Old-style versions start with "1.", so the number after the dot is the major. For "1.8.0",
  // this parses 1, skips the dot, then parses 8.
  if (first == 1 && at < text.size() && text[at] == '.') {
    ++at;
    first = leadingNumber(text, at);
  }
  // A -1 from leadingNumber, as in "1.x", becomes 0, the same as having no number.
  return first > 0 ? first : 0;
}

int readRuntimeMajorVersion(const std::string &javaHome, const std::string &fallbackVersion) {
  const std::string version = releaseValue(javaHome, "JAVA_VERSION");
  if (!version.empty()) {
    return majorFromVersionText(version);
  }
  return majorFromVersionText(fallbackVersion);
}

std::string readRuntimeMachine(const std::string &javaHome, const std::string &libraryPath) {
  const std::string arch = releaseValue(javaHome, "OS_ARCH");
  if (!arch.empty()) {
    return canonicalMachine(arch);
  }
  return libraryMachine(libraryPath);
}

std::string ownMachine() {
#if defined(__x86_64__) || defined(_M_X64)
  return "x86_64";
#elif defined(__i386__) || defined(_M_IX86)
  return "x86";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "aarch64";
#else
  return "";
#endif
}

} // namespace vm
