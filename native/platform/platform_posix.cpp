// Linux side of the operating-system seam. The registry is a text file named
// by QUILLET_REGISTRY (tests write it to steer every path); without it, a
// default view holds only the machine-wide data folder.
#include "platform.h"
#include "posix_window_system.h"
#include "time_text.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

namespace platform {

const char kPathSeparator = '/';
const char kPathListSeparator = ':';
const char *const kDefaultServerHome = "/opt/FileMaker/FileMaker Server/";
const char *const kDefaultTempFolder = "/tmp";
const char *const kJavaSystemExtensions = "/usr/java/packages/lib/ext:";

std::optional<std::string> getEnv(const char *name) {
  const char *value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

void setEnv(const char *name, const std::string &value) { ::setenv(name, value.c_str(), 1); }

// ---- registry ----
namespace {

constexpr size_t kMaxRegistryStringUnits = 260; // including the terminator

struct RegistryEntry {
  std::string type; // "sz", "expand_sz", "dword", ...
  std::string data;
};
// key path (lower case, backslash separated) -> value name -> entry
using RegistryView = std::map<std::string, std::map<std::string, RegistryEntry>>;

std::string lowerAscii(std::string text) {
  for (char &c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

size_t utf16Units(const std::string &utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xC0) != 0x80) {
      units += byte >= 0xF0 ? 2 : 1;
    }
  }
  return units;
}

RegistryView defaultView() {
  RegistryView view;
  view["software\\microsoft\\windows\\currentversion\\explorer\\shell folders"]["Common AppData"] =
      {"sz", "/var/lib"};
  return view;
}

// File format: "[Key\Path]" lines open a key; "Name=type:data" lines add values.
RegistryView readView(const std::string &path) {
  RegistryView view;
  std::ifstream in(path);
  std::string line;
  std::string current;
  bool inKey = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line[0] == '#' || line[0] == ';') {
      continue;
    }
    if (line.front() == '[' && line.back() == ']') {
      current = lowerAscii(line.substr(1, line.size() - 2));
      // As in the registry, a key's parents exist with it.
      for (size_t at = current.find('\\'); at != std::string::npos; at = current.find('\\', at + 1)) {
        view[current.substr(0, at)];
      }
      view[current];
      inKey = true;
      continue;
    }
    size_t equals = line.find('=');
    if (!inKey || equals == std::string::npos) {
      continue;
    }
    std::string name = line.substr(0, equals);
    std::string rest = line.substr(equals + 1);
    size_t colon = rest.find(':');
    if (colon == std::string::npos) {
      view[current][name] = {"sz", rest};
    } else {
      view[current][name] = {lowerAscii(rest.substr(0, colon)), rest.substr(colon + 1)};
    }
  }
  return view;
}

class FileRegistryKey final : public RegistryKey {
public:
  FileRegistryKey(std::shared_ptr<const RegistryView> view, std::string path)
      : view_(std::move(view)), path_(std::move(path)) {}

  std::unique_ptr<RegistryKey> openSubKey(const std::string &name) const override {
    std::string path = path_ + "\\" + lowerAscii(name);
    if (name.empty() || view_->find(path) == view_->end()) {
      return nullptr;
    }
    return std::make_unique<FileRegistryKey>(view_, path);
  }

  std::optional<std::string> readString(const std::string &name) const override {
    const auto &values = view_->at(path_);
    for (const auto &[valueName, entry] : values) {
      if (lowerAscii(valueName) != lowerAscii(name)) {
        continue;
      }
      if (entry.type != "sz" && entry.type != "expand_sz") {
        return std::nullopt;
      }
      if (utf16Units(entry.data) + 1 > kMaxRegistryStringUnits) {
        return std::nullopt;
      }
      return entry.data;
    }
    return std::nullopt;
  }

  std::vector<std::string> subKeyNames() const override {
    std::vector<std::string> names;
    const std::string prefix = path_ + "\\";
    for (auto at = view_->upper_bound(prefix); at != view_->end() && at->first.starts_with(prefix); ++at) {
      const std::string rest = at->first.substr(prefix.size());
      if (!rest.empty() && rest.find('\\') == std::string::npos) {
        names.push_back(rest);
      }
    }
    return names;
  }

private:
  std::shared_ptr<const RegistryView> view_;
  std::string path_;
};

} // namespace

std::unique_ptr<RegistryKey> openMachineKey(const std::string &path) {
  auto file = getEnv("QUILLET_REGISTRY");
  auto view = std::make_shared<const RegistryView>(file ? readView(*file) : defaultView());
  std::string key = lowerAscii(path);
  if (view->find(key) == view->end()) {
    return nullptr;
  }
  return std::make_unique<FileRegistryKey>(view, key);
}

// ---- dynamic libraries ----
LibraryHandle loadLibrary(const std::string &path) {
  return ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE); // a running VM must never lose its library
}

void freeLibrary(LibraryHandle library) {
  if (library != nullptr) {
    ::dlclose(library);
  }
}

void *findSymbol(LibraryHandle library, const char *name) {
  if (library == nullptr) {
    return nullptr;
  }
  return ::dlsym(library, name);
}

void *findFileMakerSymbol(const char *name) {
  // The plug-in file names FileMaker's library as a dependency, so it is
  // loaded already; RTLD_NOLOAD only finds it, by its soname. Should the
  // library go by another name, the process's global scope has it.
  void *library = ::dlopen("libFMWrapper.so", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) {
    return ::dlsym(RTLD_DEFAULT, name);
  }
  void *symbol = ::dlsym(library, name);
  ::dlclose(library); // drops only the reference taken above
  return symbol;
}

bool agentLibraryAvailable(const std::string &name, const std::string &libDirectory) {
  const std::string file = "lib" + name + ".so";
  for (const std::string &candidate : {libDirectory + "/" + file, file}) {
    if (void *library = ::dlopen(candidate.c_str(), RTLD_LAZY | RTLD_LOCAL)) {
      ::dlclose(library);
      return true;
    }
  }
  return false;
}

namespace {

// The file name of the module whose loader handle is `handle`, or none when
// no loaded module has that handle. The loader's handles are its link-map
// entries: the list of them is walked from our own entry while the loader
// holds its lock (inside dl_iterate_phdr), so a stray id is never read as an
// entry and a library loaded meanwhile cannot change the list under us.
std::optional<std::string> loadedModuleName(void *handle) {
  // Our own entry is found first, outside the walk: dladdr takes the
  // loader's other lock, which must not be taken inside it.
  Dl_info info{};
  struct link_map *own = nullptr;
  if (::dladdr1(reinterpret_cast<void *>(&loadedModuleName), &info, reinterpret_cast<void **>(&own),
                RTLD_DL_LINKMAP) == 0 || own == nullptr) {
    return std::nullopt;
  }
  struct Search {
    void *handle;
    struct link_map *own;
    std::optional<std::string> name;
  } search{handle, own, std::nullopt};
  ::dl_iterate_phdr(
      [](struct dl_phdr_info *, size_t, void *data) -> int {
        auto &search = *static_cast<Search *>(data);
        struct link_map *map = search.own;
        while (map->l_prev != nullptr) map = map->l_prev;
        for (; map != nullptr; map = map->l_next) {
          if (map == search.handle) {
            if (map->l_name != nullptr && map->l_name[0] != '\0') search.name = map->l_name;
            break;
          }
        }
        return 1; // one walk is enough
      },
      &search);
  return search.name;
}

// The file name of the module that holds this very code: the plug-in file.
std::optional<std::string> ownModuleName() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void *>(&ownModuleName), &info) == 0 || info.dli_fname == nullptr ||
      info.dli_fname[0] == '\0') {
    return std::nullopt;
  }
  return std::string(info.dli_fname);
}

} // namespace

std::optional<std::string> modulePath(intptr_t instanceID) {
  // FileMaker may leave the id unset, or pass something that names no module:
  // then the module holding our code is the plug-in file.
  std::optional<std::string> name;
  if (instanceID != 0) name = loadedModuleName(reinterpret_cast<void *>(instanceID));
  if (!name) name = ownModuleName();
  if (!name) {
    return std::nullopt;
  }
  return resolveLinks(*name);
}

// ---- user interface ----
void messageBox(const std::string &text) {
  std::fprintf(stderr, "message box: %s\n", text.c_str());
  std::fflush(stderr);
  // The FileMaker stand-in, when present in the process, records the boxes.
  using Hook = void (*)(const char *);
  if (auto hook = reinterpret_cast<Hook>(::dlsym(RTLD_DEFAULT, "fmhost_message_box_hook"))) {
    hook(text.c_str());
  }
}

intptr_t foregroundWindow() { return posix::windowSystem().foregroundWindow(); }

void debugOutput(const std::string &text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

// ---- files and time ----
bool fileExists(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

void createDirectory(const std::string &path) { ::mkdir(path.c_str(), 0755); }

std::vector<std::string> listFolders(const std::string &path) {
  std::vector<std::string> names;
  DIR *folder = ::opendir(path.c_str());
  if (folder == nullptr) {
    return names;
  }
  while (const dirent *entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    struct stat info {};
    if (name != "." && name != ".." && ::stat((path + "/" + name).c_str(), &info) == 0 &&
        S_ISDIR(info.st_mode)) {
      names.push_back(name);
    }
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

std::string resolveLinks(const std::string &path) {
  char *resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    return path;
  }
  std::string result = resolved;
  std::free(resolved);
  return result;
}

FILE *openAppendShared(const std::string &path) { return std::fopen(path.c_str(), "a"); }

bool removeFile(const std::string &path) { return std::remove(path.c_str()) == 0; }

std::string localTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  return ctimeText(local);
}

bool streamHasDescriptor(FILE *stream) {
  if (stream == nullptr) {
    return false;
  }
  int descriptor = ::fileno(stream);
  return descriptor >= 0 && ::fcntl(descriptor, F_GETFD) != -1;
}

// A thread key's destructor runs when a thread with a value for it ends. The
// key rather than thread-local storage: a library's own thread-local
// variables would make it need the dynamic loader's library.
void runAtThreadEnd(void (*atEnd)()) {
  static const pthread_key_t key = [] {
    pthread_key_t created;
    pthread_key_create(&created, [](void *callback) { reinterpret_cast<void (*)()>(callback)(); });
    return created;
  }();
  if (pthread_getspecific(key) == nullptr) {
    pthread_setspecific(key, reinterpret_cast<void *>(atEnd));
  }
}

uint64_t physicalMemoryBytes() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) {
    return 0;
  }
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

} // namespace platform
