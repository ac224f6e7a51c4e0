/*
 * The POSIX half of the shared test helpers, with the same declarations as the Windows half and
 * the same behaviour where tests can see it. IsolatedEnvironment makes a unique folder and points
 * the user, profile, temporary and registry variables into it. Its registry is a text file, so
 * writeRegistry and useInstalledJava only write that file. The destructor removes the whole tree.
 * makeZip and the plug-in tests build on readFile, writeFile, newTemporaryFile and removeFile.
 */
#include "test_support.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace testing_support {

std::string temporaryFolder() {
  const char *folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

IsolatedEnvironment::IsolatedEnvironment() {
  std::string pattern = temporaryFolder() + "/hosttest-XXXXXX";
  // mkdtemp replaces the trailing XXXXXX in place, so the buffer of pattern becomes the created
  // folder's name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  root_ = pattern;
  std::filesystem::create_directories(root_ + "/profile");
  std::filesystem::create_directories(root_ + "/temp");
  ::setenv("USERNAME", "tester", 1);
  ::setenv("USERPROFILE", (root_ + "/profile").c_str(), 1);
  ::setenv("TEMP", (root_ + "/temp").c_str(), 1);
  ::unsetenv("FMS_HOME");
  ::unsetenv("com.kivro.didinit");
  // The empty registry file is written before the variable names it, so the host never finds the
  // variable pointing at a missing file.
  writeRegistry("");
  ::setenv("QUILLET_REGISTRY", (root_ + "/registry").c_str(), 1);
}

IsolatedEnvironment::~IsolatedEnvironment() {
  std::error_code ignored;
  // Removal errors are swallowed so that a destructor never throws during stack unwinding.
  std::filesystem::remove_all(root_, ignored);
}

void IsolatedEnvironment::writeRegistry(const std::string &text) const {
  writeFile(root_ + "/registry", text);
}

void IsolatedEnvironment::useInstalledJava(const std::string &runtimeLib) const {
  const char *javaHome = std::getenv("JAVA_HOME");
  std::string home = javaHome != nullptr ? javaHome : "/usr/lib/jvm/default-java";
  std::filesystem::create_directories(markerFolder());
  // Release 17 is named, and the Common AppData value is root()/appdata, which is the folder
  // markerFolder() lies under.
  writeRegistry("[Software\\JavaSoft\\Java Runtime Environment]\n"
                "CurrentVersion=sz:17\n"
                "[Software\\JavaSoft\\Java Runtime Environment\\17]\n"
                "JavaHome=sz:" + home + "\n"
                "RuntimeLib=sz:" + (runtimeLib.empty() ? home + "/lib/server/libjvm.so" : runtimeLib) + "\n"
                "[Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
                "Common AppData=sz:" + root_ + "/appdata\n");
}

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string newTemporaryFile() {
  std::string name = temporaryFolder() + "/hostzip-XXXXXX";
  // mkstemp creates the file empty, which claims the name; only the descriptor is closed, and
  // zipOpen then reuses that name.
  int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) {
    throw std::runtime_error("mkstemp failed in " + temporaryFolder());
  }
  ::close(descriptor);
  return name;
}

void removeFile(const std::string &path) { ::unlink(path.c_str()); }

void *loadPluginFile(const std::string &path, const std::string &payload) {
  writeFile(path, readFile(TINY_MODULE_PATH) + payload);
  // RTLD_NOW makes every symbol resolve during dlopen, so a module that cannot load fails here
  // rather than at a later call.
  void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    throw std::runtime_error(std::string("dlopen failed: ") + ::dlerror());
  }
  return handle;
}

} // namespace testing_support
