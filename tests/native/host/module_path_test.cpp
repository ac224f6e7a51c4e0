// Which file the host reads its payload from: the module the instance id
// names, else the module that holds the host's own code (here the test
// program itself), whatever the id holds.
#include "platform.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace {

TEST(ModulePath, TheModuleTheIdNamesElseTheOneHoldingOurCode) {
  void *tiny = dlopen(TINY_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(tiny, nullptr) << dlerror();
  const std::string own = std::filesystem::canonical("/proc/self/exe").string();
  int local = 0;
  const struct {
    const char *what;
    intptr_t id;
    std::string path;
  } cases[] = {
      {"a loaded module's handle", reinterpret_cast<intptr_t>(tiny), std::filesystem::canonical(TINY_MODULE_PATH).string()},
      {"no id", 0, own},
      {"an address that is no handle", reinterpret_cast<intptr_t>(&local), own},
      {"a small number", 0x10, own},
      {"the program's own handle, which has no name", reinterpret_cast<intptr_t>(dlopen(nullptr, RTLD_NOW)), own},
  };
  for (const auto &c : cases) EXPECT_EQ(platform::modulePath(c.id), c.path) << c.what;
  dlclose(tiny);
}

} // namespace
