// The shared test helpers on Windows (run under Wine): the same folder and
// environment set-up as on Linux, with the real registry in place of the
// registry text file.
#include "test_support.h"
#include "win32_text.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

using platform::win32::wide;

void setEnv(const char *name, const std::string &value) {
  SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
}
// A null value removes the variable rather than setting it to empty text.
void unsetEnv(const char *name) { SetEnvironmentVariableW(wide(name).c_str(), nullptr); }

// A fresh, empty path in the temporary folder.
std::string temporaryName(const wchar_t *prefix) {
  wchar_t folder[MAX_PATH] = {};
  wchar_t name[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  if (GetTempFileNameW(folder, prefix, 0, name) == 0) {
    throw std::runtime_error("GetTempFileNameW failed");
  }
  // GetTempFileNameW with a unique number of 0 creates the file in order to claim the name.
  // Deleting it leaves the name free, so callers can make a folder there or let zipOpen create the
  // file.
  DeleteFileW(name);
  return std::filesystem::path(name).string();
}

} // namespace

// No registry variable is set here, because writeRegistry writes the machine registry directly.
IsolatedEnvironment::IsolatedEnvironment() {
  root_ = temporaryName(L"hst");
  std::filesystem::create_directories(root_ + "\\profile");
  std::filesystem::create_directories(root_ + "\\temp");
  setEnv("USERNAME", "tester");
  setEnv("USERPROFILE", root_ + "\\profile");
  setEnv("TEMP", root_ + "\\temp");
  unsetEnv("FMS_HOME");
  unsetEnv("com.kivro.didinit");
  // With empty text, only the JavaSoft tree is cleared, so no Java runtime is found.
  writeRegistry("");
}

IsolatedEnvironment::~IsolatedEnvironment() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

// The registry text of the Linux tests ("[Key]" lines, then "Name=type:data"
// lines), written into HKEY_LOCAL_MACHINE after the Java runtime keys are cleared.
void IsolatedEnvironment::writeRegistry(const std::string &text) const {
  // Only Software\JavaSoft is deleted first. Other keys written earlier, such as Shell Folders,
  // keep their values.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\JavaSoft");
  std::istringstream in(text);
  std::string line;
  HKEY key = nullptr;
  while (std::getline(in, line)) {
    // A section line needs at least one character between its brackets. The key opened before it
    // is closed, and a key that cannot be created leaves key null, so the lines under it are
    // skipped.
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      if (key != nullptr) RegCloseKey(key);
      key = nullptr;
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, wide(line.substr(1, line.size() - 2)).c_str(), 0, nullptr, 0,
                      KEY_WRITE, nullptr, &key, nullptr);
      continue;
    }
    size_t equals = line.find('=');
    // The colon is searched for from the equals sign onward. For example, CurrentVersion=sz:17
    // gives the name CurrentVersion, the type sz and the data 17.
    size_t colon = line.find(':', equals);
    if (key == nullptr || equals == std::string::npos || colon == std::string::npos) continue;
    std::wstring name = wide(line.substr(0, equals));
    std::string type = line.substr(equals + 1, colon - equals - 1);
    std::string data = line.substr(colon + 1);
    // stoul throws on data that is not a number, so a bad dword line ends the whole write.
    if (type == "dword") {
      DWORD number = static_cast<DWORD>(std::stoul(data));
      RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), sizeof number);
    } else {
      std::wstring value = wide(data);
      // Any type other than dword and expand_sz is stored as REG_SZ. The byte count includes the
      // terminating wide zero.
      RegSetValueExW(key, name.c_str(), 0, type == "expand_sz" ? REG_EXPAND_SZ : REG_SZ,
                     reinterpret_cast<const BYTE *>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
  }
  if (key != nullptr) RegCloseKey(key);
}

void IsolatedEnvironment::useInstalledJava(const std::string &) const {
  // Any test that calls this fails on Windows with the message below.
  throw std::runtime_error("no Java runtime for Windows is installed where these tests run");
}

std::string readFile(const std::string &path) {
  std::ifstream in(std::filesystem::path(wide(path)), std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(std::filesystem::path(wide(path)), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string newTemporaryFile() { return temporaryName(L"zip"); }

void removeFile(const std::string &path) { DeleteFileW(wide(path).c_str()); }

void *loadPluginFile(const std::string &path, const std::string &payload) {
  writeFile(path, readFile(TINY_MODULE_PATH) + payload);
  HMODULE module = LoadLibraryW(wide(path).c_str());
  if (module == nullptr) {
    throw std::runtime_error("LoadLibraryW failed with error " + std::to_string(GetLastError()));
  }
  return module;
}

} // namespace testing_support
