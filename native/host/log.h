// The native host's diagnostic log: every line goes to standard output, to
// the plug-in log (one file per application type) and, whenever the plug-in
// log's path is worked out, a note of it to the temporary log.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

namespace host {

void log(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A message as the log may hold it: the value after "password=" (or ":") up to
// the line's end becomes "***", and a message longer than kLongestLogMessage
// bytes keeps its first kLoggedPrefix bytes and its full length, so that
// neither a secret nor a whole document reaches a log file.
constexpr size_t kLongestLogMessage = 2048;
constexpr size_t kLoggedPrefix = 256;
std::string logSafeMessage(std::string message);

// Makes the next line work out the plug-in log's path again.
void forgetLogPath();
// The next time the path is worked out, the existing plug-in log is deleted.
void setNewLogFlag();
// The path kept for the plug-in log, if any (for diagnostics and tests).
std::optional<std::string> currentLogPath();

// Where the plug-in log goes, from the environment and the application type.
std::string logFolder();
std::string temporaryLogPath();

// Installed as the VM's "vfprintf" option.
extern "C" int vmPrintHook(FILE *stream, const char *format, va_list arguments);

} // namespace host
