// Windows side of the operating-system seam: the real system calls. Texts are
// UTF-8 above the seam and UTF-16 towards Windows; every conversion is here.
#include "platform.h"
#include "time_text.h"
#include "win32_text.h"

#include <windows.h>

#include <io.h>
#include <share.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cwchar>
#include <vector>

namespace platform {

const char kPathSeparator = '\\';
const char kPathListSeparator = ';';
const char *const kDefaultServerHome = "C:\\Program Files\\FileMaker\\FileMaker Server\\";
const char *const kDefaultTempFolder = "C:\\WINDOWS\\Temp";
const char *const kJavaSystemExtensions = "C:\\WINDOWS\\Sun\\Java\\lib\\ext;";

using win32::narrow;
using win32::wide;

// ---- environment ----
std::optional<std::string> getEnv(const char *name) {
  const std::wstring key = wide(name);
  std::vector<wchar_t> buffer(256);
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    DWORD units = ::GetEnvironmentVariableW(key.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (units == 0) {
      // An empty value and a missing variable both answer 0.
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
        return std::nullopt;
      }
      return std::string();
    }
    if (units < buffer.size()) {
      return narrow(buffer.data(), units);
    }
    buffer.resize(units); // the size needed, terminator included
  }
}

void setEnv(const char *name, const std::string &value) {
  ::SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
}

// ---- registry ----
namespace {

constexpr DWORD kMaxRegistryStringUnits = 260; // including the terminator

class Win32RegistryKey final : public RegistryKey {
public:
  explicit Win32RegistryKey(HKEY key) : key_(key) {}
  ~Win32RegistryKey() override { ::RegCloseKey(key_); }
  Win32RegistryKey(const Win32RegistryKey &) = delete;
  Win32RegistryKey &operator=(const Win32RegistryKey &) = delete;

  static std::unique_ptr<RegistryKey> open(HKEY parent, const std::string &name) {
    if (name.empty()) {
      return nullptr;
    }
    HKEY key = nullptr;
    // The registry view of the plug-in's own bitness, where runtimes it can load register.
#ifdef _WIN64
    const REGSAM view = KEY_WOW64_64KEY;
#else
    const REGSAM view = KEY_WOW64_32KEY;
#endif
    if (::RegOpenKeyExW(parent, wide(name).c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) {
      return nullptr;
    }
    return std::make_unique<Win32RegistryKey>(key);
  }

  std::unique_ptr<RegistryKey> openSubKey(const std::string &name) const override {
    return open(key_, name);
  }

  std::optional<std::string> readString(const std::string &name) const override {
    wchar_t buffer[kMaxRegistryStringUnits] = {};
    DWORD type = 0;
    DWORD bytes = sizeof buffer;
    if (::RegQueryValueExW(key_, wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE *>(buffer),
                           &bytes) != ERROR_SUCCESS) {
      return std::nullopt; // missing, or longer than the buffer
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
      return std::nullopt;
    }
    // Stored with its terminator: a whole number of units, the last one zero.
    size_t units = bytes / sizeof(wchar_t);
    if (bytes % sizeof(wchar_t) != 0 || units == 0 || buffer[units - 1] != L'\0') {
      return std::nullopt;
    }
    return narrow(buffer, std::wcslen(buffer));
  }

  std::vector<std::string> subKeyNames() const override {
    std::vector<std::string> names;
    std::vector<wchar_t> name(256); // a key name holds at most 255 units
    for (DWORD index = 0;; ++index) {
      DWORD units = static_cast<DWORD>(name.size());
      LONG result = ::RegEnumKeyExW(key_, index, name.data(), &units, nullptr, nullptr, nullptr, nullptr);
      if (result == ERROR_MORE_DATA) {
        name.resize(name.size() * 2);
        --index;
        continue;
      }
      if (result != ERROR_SUCCESS) {
        break;
      }
      names.push_back(narrow(name.data(), units));
    }
    return names;
  }

private:
  HKEY key_;
};

} // namespace

std::unique_ptr<RegistryKey> openMachineKey(const std::string &path) {
  return Win32RegistryKey::open(HKEY_LOCAL_MACHINE, path);
}

// ---- dynamic libraries ----
LibraryHandle loadLibrary(const std::string &path) {
  HMODULE library = ::LoadLibraryW(wide(path).c_str());
  if (library != nullptr) {
    // A running VM must never lose its library: this module stays loaded
    // for the process, whatever FreeLibrary calls follow.
    HMODULE pinned = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                         reinterpret_cast<LPCWSTR>(library), &pinned);
  }
  return library;
}

void freeLibrary(LibraryHandle library) {
  if (library != nullptr) {
    ::FreeLibrary(static_cast<HMODULE>(library));
  }
}

void *findSymbol(LibraryHandle library, const char *name) {
  if (library == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<void *>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void *findFileMakerSymbol(const char *name) {
  // The plug-in imports from FileMaker's library, so it is loaded already.
  HMODULE library = ::GetModuleHandleW(L"FMWrapper.dll");
  if (library == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<void *>(::GetProcAddress(library, name));
}

bool agentLibraryAvailable(const std::string &name, const std::string &libDirectory) {
  // The VM looks for agents among the runtime's own libraries (its bin
  // folder, beside lib), then along the system's search path.
  const std::wstring file = wide(name + ".dll");
  std::wstring runtimeFolder = wide(libDirectory);
  while (!runtimeFolder.empty() && (runtimeFolder.back() == L'\\' || runtimeFolder.back() == L'/')) {
    runtimeFolder.pop_back();
  }
  size_t slash = runtimeFolder.find_last_of(L"\\/");
  std::vector<std::wstring> candidates{runtimeFolder + L"\\" + file};
  if (slash != std::wstring::npos) {
    candidates.push_back(runtimeFolder.substr(0, slash) + L"\\bin\\" + file);
  }
  for (const std::wstring &candidate : candidates) {
    if (::GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) {
      return true;
    }
  }
  return ::SearchPathW(nullptr, file.c_str(), nullptr, 0, nullptr, nullptr) != 0;
}

namespace {

// The full path of a loaded module, or none when `module` names no module.
std::optional<std::string> moduleFileName(HMODULE module) {
  std::vector<wchar_t> buffer(MAX_PATH);
  DWORD units = 0;
  for (;;) {
    units = ::GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (units == 0) {
      return std::nullopt;
    }
    if (units < buffer.size()) {
      break;
    }
    if (buffer.size() >= 32768) { // the longest path Windows has
      return std::nullopt;
    }
    buffer.resize(buffer.size() * 2); // the name was cut to the buffer
  }
  std::wstring path(buffer.data(), units);
  // A folder named in its short 8.3 form becomes its long name.
  DWORD longUnits = ::GetLongPathNameW(path.c_str(), nullptr, 0);
  if (longUnits > 0) {
    std::vector<wchar_t> longPath(longUnits);
    DWORD written = ::GetLongPathNameW(path.c_str(), longPath.data(), longUnits);
    if (written > 0 && written < longUnits) {
      path.assign(longPath.data(), written);
    }
  }
  return narrow(path);
}

} // namespace

std::optional<std::string> modulePath(intptr_t instanceID) {
  if (instanceID != 0) {
    if (auto path = moduleFileName(reinterpret_cast<HMODULE>(instanceID))) {
      return path;
    }
  }
  // The id is unset or names no module: the module that holds this very code
  // is the plug-in file.
  HMODULE own = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&moduleFileName), &own)) {
    return std::nullopt;
  }
  return moduleFileName(own);
}

// ---- user interface ----
void messageBox(const std::string &text) {
  ::MessageBoxW(nullptr, wide(text).c_str(), nullptr, MB_OK);
}

intptr_t foregroundWindow() { return reinterpret_cast<intptr_t>(::GetForegroundWindow()); }

void debugOutput(const std::string &text) { ::OutputDebugStringW(wide(text).c_str()); }

// ---- files and time ----
bool fileExists(const std::string &path) {
  return ::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void createDirectory(const std::string &path) { ::CreateDirectoryW(wide(path).c_str(), nullptr); }

std::vector<std::string> listFolders(const std::string &path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(wide(path + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    const std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." && name != L"..") {
      names.push_back(narrow(name.data(), name.size()));
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::string resolveLinks(const std::string &path) { return path; }

FILE *openAppendShared(const std::string &path) {
  return ::_wfsopen(wide(path).c_str(), L"a", _SH_DENYNO); // text mode: line feeds become CR LF
}

bool removeFile(const std::string &path) { return ::_wremove(wide(path).c_str()) == 0; }

std::string localTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_s(&local, &now);
  return ctimeText(local);
}

bool streamHasDescriptor(FILE *stream) {
  if (stream == nullptr) {
    return false;
  }
  // A process without a console has streams whose descriptor is negative
  // or has no system handle behind it.
  int descriptor = ::_fileno(stream);
  return descriptor >= 0 && ::_get_osfhandle(descriptor) != -1 && ::_get_osfhandle(descriptor) != -2;
}

// ---- machine ----
uint64_t physicalMemoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) {
    return 0;
  }
  return status.ullTotalPhys;
}

// ---- threads ----
namespace {
// The thread-local slot that holds a thread's end callback, once one was asked for.
std::atomic<DWORD> threadEndSlot{TLS_OUT_OF_INDEXES};

void runThreadEndCallback() {
  DWORD slot = threadEndSlot.load();
  if (slot == TLS_OUT_OF_INDEXES) {
    return;
  }
  auto atEnd = reinterpret_cast<void (*)()>(::TlsGetValue(slot));
  if (atEnd != nullptr) {
    ::TlsSetValue(slot, nullptr);
    atEnd();
  }
}
} // namespace

// The loader tells the library of every thread that ends while it is loaded, so
// no callback can run after the library is gone (unlike fiber-local storage).
void runAtThreadEnd(void (*atEnd)()) {
  static const DWORD slot = [] {
    DWORD allocated = ::TlsAlloc();
    threadEndSlot.store(allocated);
    return allocated;
  }();
  if (slot != TLS_OUT_OF_INDEXES && ::TlsGetValue(slot) == nullptr) {
    ::TlsSetValue(slot, reinterpret_cast<void *>(atEnd));
  }
}

} // namespace platform

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_THREAD_DETACH) {
    platform::runThreadEndCallback();
  }
  return TRUE;
}
