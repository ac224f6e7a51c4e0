// A plug-in file opened with dlopen and its FMExternCallProc entry.
#pragma once

#include <string>

#include "fm_plugin.h"

namespace fmhost {

class PluginLibrary {
public:
  // Check loaded() and error() afterwards.
  PluginLibrary(const std::string &path, bool unloadOnClose);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary &) = delete;
  PluginLibrary &operator=(const PluginLibrary &) = delete;

  bool loaded() const { return entry_ != nullptr; }
  const std::string &error() const { return error_; }
  void *handle() const { return handle_; }
  FMExternCallProcPtr entry() const { return entry_; }
  void call(FMCallBlock &block) const { entry_(&block); }

private:
  void *handle_ = nullptr;
  FMExternCallProcPtr entry_ = nullptr;
  bool unloadOnClose_;
  std::string error_;
};

} // namespace fmhost
