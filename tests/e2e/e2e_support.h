// End-to-end helpers: a plug-in session in an isolated environment whose
// registry names the installed JDK, and readers for the logs it leaves.
#pragma once

#include "../native/host/test_support.h"
#include "driver/plugin_session.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

class PluginRun {
public:
  explicit PluginRun(const std::string &pluginPath);
  fmhost::PluginSession &session() { return *session_; }
  testing_support::IsolatedEnvironment &env() { return env_; }
  // The plug-in log of the given application type, prefixes removed.
  std::vector<std::string> log(const std::string &appType = "FMPro") const;
  // Evaluates and returns the result as text; the error code goes to `error`.
  std::string text(const std::string &expression, FMError *error = nullptr);

private:
  testing_support::IsolatedEnvironment env_;
  std::unique_ptr<fmhost::PluginSession> session_;
};

std::string quilletPlugin();
std::string testPlugin();

// The release of the runtime under test (JAVA_HOME's "release" file): 17 for
// 17.0.15, 25 for 25.0.3; 0 when it cannot be read.
int testRuntimeRelease();

// The plug-in's last error, as QuilletLastError gives it.
std::string lastError(PluginRun &run);
// Text as a calculation writes it: in double quotes, quotes and backslashes escaped.
std::string quoted(const std::string &text);
// A folder of the run's own for the files a test writes (made here), ending in '/'.
std::string testFolder(PluginRun &run, const std::string &name);
// Writes the bytes to the named file in the folder (making the folders on the
// way) and gives its path.
std::string fileWith(const std::string &folder, const std::string &name, const std::string &bytes);

// Entry name to bytes of a ZIP file; folder entries are left out (none when it is no ZIP file).
std::map<std::string, std::string> unzipFile(const std::string &path);

bool contains(const std::vector<std::string> &lines, const std::string &line);
long countOf(const std::vector<std::string> &lines, const std::string &prefix);

} // namespace e2e
