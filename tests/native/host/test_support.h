// Shared helpers of the native host tests: a private folder with the
// environment pointed into it, log reading, and plug-in files built on the fly.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The separator the host puts between folders on this system.
#if defined(_WIN32)
#define TEST_SEP "\\"
#else
#define TEST_SEP "/"
#endif

// A fresh folder; USERNAME, USERPROFILE, TEMP and QUILLET_REGISTRY point
// into it (an empty registry: no Java runtime) and FMS_HOME is unset.
class IsolatedEnvironment {
public:
  IsolatedEnvironment();
  ~IsolatedEnvironment();
  const std::string &root() const { return root_; }
  std::string profileLogFolder() const { return root_ + TEST_SEP "profile" TEST_SEP "Ternwick" TEST_SEP; }
  std::string temporaryLog() const { return root_ + TEST_SEP "temp" TEST_SEP "Twtemp.log"; }
  void writeRegistry(const std::string &text) const;
  // A registry naming the installed JDK, with the marker folder under root()/appdata.
  void useInstalledJava(const std::string &runtimeLib = "") const;
  std::string markerFolder() const { return root_ + TEST_SEP "appdata" TEST_SEP "Ternwick" TEST_SEP; }

private:
  std::string root_;
};

// The folder for the tests' own temporary files: TMPDIR when it names one,
// else /tmp (a TMPDIR set but empty counts as unset).
std::string temporaryFolder();

std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &bytes);
std::vector<std::string> lines(const std::string &text);
// Lines without their "(C++ <time>) " prefix.
std::vector<std::string> messages(const std::string &logText);

// A ZIP archive holding the given entries, in order, deflated.
std::string makeZip(const std::vector<std::pair<std::string, std::string>> &entries);
// A name for a new file among the temporary files, and removing such a file:
// the platform's part of makeZip.
std::string newTemporaryFile();
void removeFile(const std::string &path);

// A loadable module with `payload` appended; returns its module handle.
void *loadPluginFile(const std::string &path, const std::string &payload);

} // namespace testing_support
