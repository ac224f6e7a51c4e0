#include "runtime_location.h"

#include "host_state.h"
#include "log.h"
#include "vm_state.h"

#include <fstream>

namespace vm {
namespace {

constexpr char kRuntimeKey[] = "Software\\JavaSoft\\Java Runtime Environment";

int leadingNumber(const std::string &text, size_t &at) {
  int value = 0;
  bool any = false;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 100000) {
    value = value * 10 + (text[at++] - '0');
    any = true;
  }
  return any ? value : -1;
}

// "1.8.0_201" -> 8, "17.0.2" -> 17, "1.6" -> 6.
int majorFromVersionText(const std::string &text) {
  size_t at = 0;
  int first = leadingNumber(text, at);
  if (first == 1 && at < text.size() && text[at] == '.') {
    ++at;
    return leadingNumber(text, at);
  }
  return first;
}

void fail(int errorNumber) {
  host::state().vmError = runtimeErrorText(errorNumber);
  host::log("%s\n", host::state().vmError->c_str());
}

} // namespace

int readRuntimeMajorVersion(const std::string &javaHome, const std::string &currentVersion) {
  std::ifstream release(javaHome + "release");
  std::string line;
  while (std::getline(release, line)) {
    const std::string prefix = "JAVA_VERSION=\"";
    if (line.rfind(prefix, 0) == 0) {
      int major = majorFromVersionText(line.substr(prefix.size()));
      return major > 0 ? major : 0;
    }
  }
  int major = majorFromVersionText(currentVersion);
  return major > 0 ? major : 0;
}

void locateJavaRuntime() {
  const char sep = platform::kPathSeparator;
  const char listSep = platform::kPathListSeparator;
  std::string path = platform::getEnv("PATH").value_or("");

  auto runtimeKey = platform::openMachineKey(kRuntimeKey);
  if (!runtimeKey) {
    return fail(2);
  }
  auto currentVersion = runtimeKey->readString("CurrentVersion");
  if (!currentVersion) {
    return fail(3);
  }
  auto versionKey = runtimeKey->openSubKey(*currentVersion);
  if (!versionKey) {
    return fail(4);
  }
  auto javaHome = versionKey->readString("JavaHome");
  if (!javaHome) {
    return fail(5);
  }
  if (javaHome->empty() || javaHome->back() != sep) {
    *javaHome += sep;
  }
  VmState &vm = state();
  vm.libDirectory = *javaHome + "lib";
  const std::string binDirectory = *javaHome + "bin";
  auto runtimeLib = versionKey->readString("RuntimeLib");
  if (!runtimeLib) {
    return fail(6);
  }
  size_t lastSeparator = runtimeLib->rfind(sep);
  if (lastSeparator == std::string::npos) {
    return fail(7);
  }
  const std::string runtimeDirectory = runtimeLib->substr(0, lastSeparator);
  if (path.empty() || path.back() != listSep) {
    path += listSep;
  }
  path += binDirectory + listSep + runtimeDirectory;
  platform::setEnv("PATH", path);

  // An older runtime would start and then fail on the first class of the
  // payload; refuse it before the VM exists, as if no runtime were there.
  const int major = readRuntimeMajorVersion(*javaHome, *currentVersion);
  if (major > 0 && major < kMinimumJavaMajorVersion) {
    host::log("Java runtime at %s is version %d, older than %d\n", javaHome->c_str(), major,
              kMinimumJavaMajorVersion);
    return fail(1);
  }

  platform::LibraryHandle library = platform::loadLibrary(*runtimeLib);
  if (library == nullptr) {
    return fail(8);
  }
  if (vm.runtimeLibrary != nullptr) {
    platform::freeLibrary(vm.runtimeLibrary); // a repeated location keeps one hold
  }
  setRuntimeLibrary(library);
  vm.runtimeMajorVersion = major;
  host::log("Found JVM dll at %s\n", runtimeLib->c_str());
}

} // namespace vm
