#include "driver/plugin_library.h"

#include <dlfcn.h>

namespace fmhost {

PluginLibrary::PluginLibrary(const std::string &path, bool unloadOnClose)
    : unloadOnClose_(unloadOnClose) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char *why = dlerror();
    error_ = why != nullptr ? why : "cannot load " + path;
    return;
  }
  void *symbol = dlsym(handle_, "FMExternCallProc");
  if (symbol == nullptr) {
    error_ = path + " exports no FMExternCallProc";
    return;
  }
  entry_ = reinterpret_cast<FMExternCallProcPtr>(symbol);
}

PluginLibrary::~PluginLibrary() {
  // A plug-in that started a Java VM must stay mapped: the VM's threads and
  // bound natives outlive the session.
  if (handle_ != nullptr && unloadOnClose_) dlclose(handle_);
}

} // namespace fmhost
