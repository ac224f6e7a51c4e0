/*
 * Formats diagnostic lines printf-style, masks "password" values, shortens long messages, and
 * writes each line to standard output and to the plug-in log file, all under one mutex. The
 * plug-in log's path is kept in shared state once the application type is known. Until a path is
 * kept, every line opens the temporary log, works the path out anew and notes the chosen path
 * there. A failed open of the plug-in log clears the kept path, so the next line works it out
 * again. The new-log flag deletes the existing plug-in log only when a path is actually kept.
 */
#include "log.h"

#include "host_state.h"
#include "platform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <vector>

namespace host {
namespace {

// Shared by log, forgetLogPath, setNewLogFlag and currentLogPath; only touched while logMutex is
// held.
struct LogState {
  std::optional<std::string> path;
  bool newLogFlag = false;
};

LogState &logState() {
  static LogState instance;
  return instance;
}

// Measures first and then formats into an exact-size buffer, e.g. "%d" with 42 measures 2 and
// allocates 3 for the terminator.
std::string formatV(const char *format, va_list arguments) {
  va_list copy;
  // The measuring call consumes its va_list, so it gets a copy and the original stays usable for
  // the real formatting.
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A formatting error (negative) and an empty result both give an empty message.
  if (length <= 0) {
    return {};
  }
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
  return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string separator() { return std::string(1, platform::kPathSeparator); }

// Lines from plug-in threads and FileMaker's thread take turns: the path is
// shared state, and a line must not be split by another.
std::mutex &logMutex() {
  static std::mutex instance;
  return instance;
}

// Searches a lowercased copy so any letter case matches, and applies each replacement to both
// strings so their offsets stay equal.
std::string maskedPasswords(std::string message) {
  std::string lower = message;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string word = "password";
  for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
    size_t value = at + word.size();
    while (value < message.size() && (message[value] == ' ' || message[value] == '\t')) {
      ++value;
    }
    // Only "password" followed by optional blanks and '=' or ':' counts; a bare mention of the
    // word is left as it is.
    if (value >= message.size() || (message[value] != '=' && message[value] != ':')) {
      continue;
    }
    ++value;
    size_t end = message.find_first_of("\r\n", value);
    end = end == std::string::npos ? message.size() : end;
    // "password = hunter" on one line becomes "password =***"; the line break itself is kept.
    message.replace(value, end - value, "***");
    lower.replace(value, end - value, "***");
  }
  return message;
}

} // namespace

std::string logSafeMessage(std::string message) {
  // A message of 8 bytes or fewer is too short to hold "password" plus a separator, so masking is
  // skipped.
  if (message.size() > 8) {
    message = maskedPasswords(std::move(message));
  }
  if (message.size() <= kLongestLogMessage) {
    return message;
  }
  size_t keep = kLoggedPrefix;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) so the kept prefix ends on a sequence
  // boundary.
  while (keep > 0 && (static_cast<unsigned char>(message[keep]) & 0xC0) == 0x80) {
    --keep; // never cut a UTF-8 sequence in two
  }
  const bool lineFeed = message.back() == '\n';
  // A 3000-byte message becomes its first 256 bytes plus "... (3000 bytes)", keeping a trailing
  // newline when there was one.
  return message.substr(0, keep) + "... (" + std::to_string(message.size()) + " bytes)" + (lineFeed ? "\n" : "");
}

namespace {

FILE *openTemporaryLog(const std::string &time) {
  std::string path = temporaryLogPath();
  FILE *file = platform::openAppendShared(path);
  if (file == nullptr) {
    std::printf("Couldn't open temp log at %s\n", path.c_str());
    return nullptr;
  }
  const HostState &host = state();
  if (host.metadata.name) {
    std::fprintf(file, "---Started temp log at %s for %s / %s---\n", time.c_str(),
                 host.metadata.name->c_str(), host.appTypeName.c_str());
  } else {
    std::fprintf(file, "---Started temp log at %s for unknown plugin name---\n", time.c_str());
  }
  std::fflush(file);
  return file;
}

// Works the plug-in log's path out; keeps it unless the application type is
// still unknown. Returns the path to use for this line.
std::string workOutPath(const std::string &time, FILE *temporaryLog) {
  // Called only while logMutex is held and no path is kept.
  LogState &log = logState();
  std::string folder = logFolder();
  platform::createDirectory(folder);
  std::string path;
  // An unknown application type writes to a shared file and keeps no path, so the next line works
  // it out again.
  if (state().appTypeName == "Unknown") {
    path = folder + "miscellaneous.log";
  } else {
    path = folder + "TwPlugins_" + state().appTypeName + ".log";
    log.path = path;
    // The flag is only consumed once a per-type path is known, so the delete happens at most once
    // per setNewLogFlag.
    if (log.newLogFlag) {
      platform::removeFile(path);
      log.newLogFlag = false;
    }
  }
  if (temporaryLog != nullptr) {
    std::fprintf(temporaryLog, "(C++ %s) Writing to log file at %s\n", time.c_str(), path.c_str());
  }
  return path;
}

} // namespace

std::string logFolder() {
  const std::string sep = separator();
  if (platform::getEnv("USERNAME")) {
    // Without USERPROFILE there is no per-user base; the temp folder serves.
    auto profile = platform::getEnv("USERPROFILE");
    // The base is the temporary log's folder, that is its path up to the last separator.
    std::string base = profile ? *profile : temporaryLogPath().substr(0, temporaryLogPath().rfind(sep));
    return base + sep + "Ternwick" + sep;
  }
  std::string home = platform::getEnv("FMS_HOME").value_or(platform::kDefaultServerHome);
  return home + sep + "Logs" + sep;
}

std::string temporaryLogPath() {
  return platform::getEnv("TEMP").value_or(platform::kDefaultTempFolder) + separator() + "Twtemp.log";
}

void log(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // Formatting and masking happen before the lock is taken, so only the writing is serialised.
  std::string message = logSafeMessage(formatV(format, arguments));
  va_end(arguments);
  std::lock_guard<std::mutex> lock(logMutex());

  std::string time = platform::localTimeText();
  std::printf("(C++ %s) %s", time.c_str(), message.c_str());
  std::fflush(nullptr);

  LogState &log = logState();
  FILE *temporaryLog = nullptr;
  std::string path;
  if (log.path) {
    path = *log.path;
  } else {
    temporaryLog = openTemporaryLog(time);
    path = workOutPath(time, temporaryLog);
  }

  // The file is opened and closed for every line rather than kept open.
  FILE *file = platform::openAppendShared(path);
  if (file == nullptr) {
    int error = errno;
    std::printf("(C++ %s) Could not open log file at %s because of error code %d\n", time.c_str(),
                path.c_str(), error);
    if (temporaryLog != nullptr) {
      std::fprintf(temporaryLog, "(C++ %s) Could not open log file at %s because of error code %d\n",
                   time.c_str(), path.c_str(), error);
    }
    // Dropping the kept path makes the next line work out the path again.
    log.path.reset();
  } else {
    std::fprintf(file, "(C++ %s) %s", time.c_str(), message.c_str());
  }
  std::fflush(nullptr);
  if (file != nullptr) {
    std::fclose(file);
  }
  if (temporaryLog != nullptr) {
    std::fclose(temporaryLog);
  }
}

void forgetLogPath() {
  std::lock_guard<std::mutex> lock(logMutex());
  logState().path.reset();
}

void setNewLogFlag() {
  std::lock_guard<std::mutex> lock(logMutex());
  logState().newLogFlag = true;
}

std::optional<std::string> currentLogPath() {
  std::lock_guard<std::mutex> lock(logMutex());
  return logState().path;
}

extern "C" int vmPrintHook(FILE *stream, const char *format, va_list arguments) {
  if (platform::streamHasDescriptor(stream)) {
    return std::vfprintf(stream, format, arguments);
  }
  // No console: the VM's message goes to the debugger output instead.
  constexpr size_t kBufferSize = 1024;
  char buffer[kBufferSize];
  // Output longer than 1023 characters is cut, yet the returned length is the full formatted
  // length from vsnprintf.
  int length = std::vsnprintf(buffer, kBufferSize, format, arguments);
  platform::debugOutput(buffer);
  return length;
}

} // namespace host
