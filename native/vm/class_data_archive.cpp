#include "class_data_archive.h"

#include "bridge.h"
#include "host_state.h"
#include "log.h"
#include "platform.h"
#include "utf16_conversion.h"
#include "vm_state.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace vm {
namespace {

// What a dynamic archive begins with, little-endian, in every release that makes one.
constexpr std::array<unsigned char, 4> kDynamicArchiveMagic{0xa8, 0xab, 0x0b, 0xf0};

// Options that show the user has chosen archives of their own; ours would clash.
constexpr const char *kUserArchiveOptions[] = {"SharedArchiveFile", "Xshare", "ArchiveClassesAtExit",
                                               "AutoCreateSharedArchive", "RecordDynamicDumpInfo"};

// The runtime writes why it refuses an archive on standard output; users have nothing to do about it.
constexpr char kQuietArchiveLog[] = "-Xlog:cds*=off";

bool beginsAsArchive(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  std::array<unsigned char, 4> head{};
  return file.read(reinterpret_cast<char *>(head.data()), head.size()) && head == kDynamicArchiveMagic;
}

// FNV-1a: stable across builds and platforms, which a file name needs.
void mix(uint64_t &hash, const std::string &text) {
  for (unsigned char c : text) {
    hash = (hash ^ c) * 0x100000001b3ULL;
  }
  hash = (hash ^ 0xff) * 0x100000001b3ULL; // keeps "ab"+"c" apart from "a"+"bc"
}

std::string stampText(const std::string &path) {
  auto stamp = platform::fileStamp(path);
  return stamp ? std::to_string(stamp->size) + "/" + std::to_string(stamp->modified) : "none";
}

std::string fileText(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

ArchivePlan planClassDataArchive(const ArchiveInputs &inputs) {
  ArchivePlan plan;
  if (!inputs.cacheFolder || inputs.key.empty() || inputs.runtimeMajorVersion < kClassDataArchiveFrom) {
    return plan;
  }
  for (const char *option : kUserArchiveOptions) {
    if (inputs.userOptions.find(option) != std::string::npos) {
      return plan;
    }
  }
  plan.archivePath = *inputs.cacheFolder + platform::kPathSeparator + "startup-" + inputs.key + ".jsa";
  plan.dumpWanted = !beginsAsArchive(plan.archivePath);
  plan.options.push_back(plan.dumpWanted ? "-XX:+RecordDynamicDumpInfo" : "-XX:SharedArchiveFile=" + plan.archivePath);
  plan.options.push_back(kQuietArchiveLog);
  return plan;
}

std::string archiveKey(const std::string &runtimeHome, const std::string &runtimeLibrary,
                       const std::string &pluginPath) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  mix(hash, runtimeLibrary);
  mix(hash, stampText(runtimeLibrary));
  mix(hash, fileText(runtimeHome + "release")); // names the release and its build
  mix(hash, pluginPath);
  mix(hash, stampText(pluginPath));
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

ArchivePlan classDataArchivePlan(const std::string &runtimeHome, const std::string &runtimeLibrary,
                                 int runtimeMajorVersion) {
  const std::optional<FMCallBlock> block = host::lastCallBlock();
  const auto pluginPath = platform::modulePath(block ? block->instanceID : 0);
  ArchiveInputs inputs;
  inputs.runtimeMajorVersion = runtimeMajorVersion;
  if (pluginPath && runtimeMajorVersion >= kClassDataArchiveFrom) {
    inputs.cacheFolder = platform::cacheFolder();
    inputs.key = archiveKey(runtimeHome, runtimeLibrary, *pluginPath);
  }
  for (const char *variable : {"JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS"}) {
    inputs.userOptions += platform::getEnv(variable).value_or("") + " ";
  }
  ArchivePlan plan = planClassDataArchive(inputs);
  if (plan.archivePath.empty()) {
    host::log("No class-data archive for this runtime\n");
  } else {
    host::log("Class-data archive %s: %s\n", plan.dumpWanted ? "to make" : "in use", plan.archivePath.c_str());
  }
  return plan;
}

void beginAfterStartup(JNIEnv *env) {
  jclass bridge = bridgeClass(env);
  if (bridge == nullptr) {
    return;
  }
  jmethodID afterStartup = env->GetStaticMethodID(bridge, "afterStartup", "(Ljava/lang/String;)V");
  if (exceptionCheck(env) || afterStartup == nullptr) {
    return;
  }
  VmState &vm = state();
  jstring path = nullptr;
  if (!vm.archiveToMake.empty()) { // UTF-16, so that any character of a user's folder name survives
    const std::u16string units = host::toUtf16(vm.archiveToMake);
    path = env->NewString(reinterpret_cast<const jchar *>(units.data()), static_cast<jsize>(units.size()));
  }
  vm.archiveToMake.clear(); // asked for once per VM
  env->CallStaticVoidMethod(bridge, afterStartup, path);
  exceptionCheck(env);
  if (path != nullptr) {
    env->DeleteLocalRef(path);
  }
}

} // namespace vm
