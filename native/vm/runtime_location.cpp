/*
 * Chooses the runtime that hosts the VM, loads its library and records it in the shared VmState.
 * locateJavaRuntime gathers candidates from the search functions in a fixed order and adds the one
 * the classic registry key names. It assesses each for library presence, machine type and minimum
 * version, and drops homes already seen. It then takes the first usable named candidate, or else
 * the newest usable one, and logs every candidate with why it was or wasn't chosen. On success
 * PATH gains the runtime's bin and library folders and the library is loaded; on failure host
 * state's vmError is set from runtimeErrorText.
 */
#include "runtime_location.h"

#include "host_state.h"
#include "log.h"
#include "vm_state.h"

#include <optional>
#include <set>
#include <vector>

namespace vm {
namespace {

constexpr char kRuntimeKey[] = "Software\\JavaSoft\\Java Runtime Environment";

// The runtime the classic key names, read step by step; `error` tells the
// first step that failed (0: none).
struct ClassicRuntime {
  // The number of the first step that failed, handed to runtimeErrorText when no runtime is
  // usable.
  int error = 0;
  std::optional<RuntimeCandidate> candidate;
};

// Reads CurrentVersion, then that version's JavaHome and RuntimeLib. The library path is taken as
// given here, without an existence check; assess checks it later.
ClassicRuntime readClassicKey() {
  ClassicRuntime result;
  auto runtimeKey = platform::openMachineKey(kRuntimeKey);
  if (!runtimeKey) {
    result.error = 2;
    return result;
  }
  auto currentVersion = runtimeKey->readString("CurrentVersion");
  if (!currentVersion) {
    result.error = 3;
    return result;
  }
  auto versionKey = runtimeKey->openSubKey(*currentVersion);
  if (!versionKey) {
    result.error = 4;
    return result;
  }
  auto javaHome = versionKey->readString("JavaHome");
  if (!javaHome) {
    result.error = 5;
    return result;
  }
  auto runtimeLib = versionKey->readString("RuntimeLib");
  if (!runtimeLib) {
    result.error = 6;
    return result;
  }
  // Refused because the library's folder is later taken as everything before its last separator.
  if (runtimeLib->rfind(platform::kPathSeparator) == std::string::npos) {
    result.error = 7;
    return result;
  }
  RuntimeCandidate candidate;
  candidate.source = std::string(kRuntimeKey) + "\\" + *currentVersion;
  candidate.home = withSeparator(*javaHome);
  candidate.library = *runtimeLib;
  candidate.versionHint = *currentVersion;
  result.candidate = std::move(candidate);
  return result;
}

struct Assessed {
  RuntimeCandidate candidate;
  int major = 0;
  std::string refusal; // empty: usable
};

// Refusals are checked in order: a missing library, then a machine mismatch, then a version below
// the minimum. An unknown machine or version (empty or 0) is no refusal. So a runtime whose
// version can't be read stays usable, but any usable runtime with a known version beats it.
Assessed assess(const RuntimeCandidate &candidate) {
  Assessed assessed{candidate, 0, ""};
  assessed.major = readRuntimeMajorVersion(candidate.home, candidate.versionHint);
  const std::string machine = readRuntimeMachine(candidate.home, candidate.library);
  if (!platform::fileExists(candidate.library)) {
    assessed.refusal = "no runtime library at " + candidate.library;
  } else if (!machine.empty() && !ownMachine().empty() && machine != ownMachine()) {
    assessed.refusal = "built for " + machine + ", this plug-in for " + ownMachine();
  } else if (assessed.major > 0 && assessed.major < kMinimumJavaMajorVersion) {
    // This refusal text begins with "version"; the failure path at the end tests that prefix.
    assessed.refusal = "version " + std::to_string(assessed.major) + ", older than " +
                       std::to_string(kMinimumJavaMajorVersion);
  }
  return assessed;
}

std::string versionText(int major) { return major > 0 ? "version " + std::to_string(major) : "version unknown"; }

// Homes compare after links are resolved (Debian's /usr/lib/jvm holds links
// to its runtimes' folders), and without case on Windows, where the file
// system ignores it.
std::string sameHomeKey(std::string home) {
  // The trailing separator comes off, but a lone root separator is kept. For example,
  // /usr/lib/jvm/default-java/ and the folder it links to give the same key.
  if (home.size() > 1 && home.back() == platform::kPathSeparator) {
    home.pop_back();
  }
  home = platform::resolveLinks(home);
#ifdef _WIN32
  for (char &c : home) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
#endif
  return home;
}

// Stores the text in host state and logs it.
void fail(int errorNumber) {
  host::state().vmError = runtimeErrorText(errorNumber);
  host::log("%s\n", host::state().vmError->c_str());
}

} // namespace

void locateJavaRuntime() { locateJavaRuntime(defaultSearchPlaces()); }

void locateJavaRuntime(const RuntimeSearchPlaces &places) {
  const char listSep = platform::kPathListSeparator;
  std::string path = platform::getEnv("PATH").value_or("");

#ifdef _WIN32
  const bool wholeMachine = true;
#else
  // A registry file stands in for a Windows machine: only it is searched.
  const bool wholeMachine = !platform::getEnv("QUILLET_REGISTRY");
#endif

  // Every place, in the order searched.
  std::vector<RuntimeCandidate> candidates;
  auto add = [&candidates](std::vector<RuntimeCandidate> more) {
    for (auto &candidate : more) {
      candidates.push_back(std::move(candidate));
    }
  };
  if (wholeMachine) {
    add(environmentCandidates());
  }
  add(javaSoftCandidates());
  // Read even when it yields no candidate, because its error number is the one reported when
  // nothing usable is found.
  const ClassicRuntime classic = readClassicKey();
  if (classic.candidate) {
    candidates.push_back(*classic.candidate);
  }
  add(vendorKeyCandidates());
#ifdef _WIN32
  add(vendorFolderCandidates(places));
#else
  if (wholeMachine) {
    add(linuxFolderCandidates(places));
  }
#endif

  // Assess each runtime once, in search order.
  std::vector<Assessed> assessed;
  std::set<std::string> seen;
  // The first place a home is found decides its source and whether it counts as named; later
  // duplicates are dropped after being assessed.
  for (const RuntimeCandidate &candidate : candidates) {
    Assessed one = assess(candidate);
    if (!seen.insert(sameHomeKey(candidate.home)).second) {
      continue; // the same runtime found again under another name
    }
    assessed.push_back(std::move(one));
  }

  // A runtime the user named wins; else the newest, the first found on a tie.
  const Assessed *chosen = nullptr;
  // The first usable named candidate in search order wins, so QUILLET_JAVA_HOME beats JAVA_HOME,
  // which beats default-java.
  for (const Assessed &one : assessed) {
    if (one.refusal.empty() && one.candidate.named) {
      chosen = &one;
      break;
    }
  }
  const bool named = chosen != nullptr;
  if (!named) {
    for (const Assessed &one : assessed) {
      // Strictly greater, so on a tie the first found is kept; majors 17, 21, 21 choose the first
      // 21.
      if (one.refusal.empty() && (chosen == nullptr || one.major > chosen->major)) {
        chosen = &one;
      }
    }
  }

  for (const Assessed &one : assessed) {
    const std::string where = one.candidate.home + " (" + one.candidate.source + ", " + versionText(one.major) + ")";
    if (&one == chosen) {
      host::log("Java runtime chosen: %s: %s\n", where.c_str(),
                named ? "named (QUILLET_JAVA_HOME, JAVA_HOME or the system's default-java, first usable of these)" : "the newest usable one found");
    } else if (!one.refusal.empty()) {
      host::log("Java runtime not chosen: %s: %s\n", where.c_str(), one.refusal.c_str());
    } else {
      host::log("Java runtime not chosen: %s: %s\n", where.c_str(),
                named ? "another one is named (QUILLET_JAVA_HOME, JAVA_HOME or default-java)" : "the chosen one is newer or was found first");
    }
  }

  if (chosen == nullptr) {
    host::log("No usable Java runtime found. %s\n", searchedPlacesText().c_str());
    // If the classic key stopped at some step, that step's number is reported. If the key was read
    // completely, a version refusal of its runtime gives 1 and any other case gives 8.
    if (classic.error != 0) {
      return fail(classic.error);
    }
    // Assessed again, since the classic candidate may have been dropped from the list as a
    // duplicate.
    const bool tooOld = classic.candidate && assess(*classic.candidate).refusal.starts_with("version");
    return fail(tooOld ? 1 : 8);
  }

  const RuntimeCandidate &runtime = chosen->candidate;
  VmState &vm = state();
  vm.libDirectory = runtime.home + "lib";
  const std::string binDirectory = runtime.home + "bin";
  const std::string runtimeDirectory = runtime.library.substr(0, runtime.library.rfind(platform::kPathSeparator));
  // A separator is added only when PATH doesn't already end in one. For example, /usr/bin with
  // home /opt/j/ and library /opt/j/lib/server/libjvm.so becomes
  // /usr/bin:/opt/j/bin:/opt/j/lib/server.
  if (path.empty() || path.back() != listSep) {
    path += listSep;
  }
  path += binDirectory + listSep + runtimeDirectory;
  platform::setEnv("PATH", path);

  platform::LibraryHandle library = platform::loadLibrary(runtime.library);
  if (library == nullptr) {
    return fail(8);
  }
  // The earlier library is freed only after the new one has loaded, so a failed load leaves the
  // earlier hold in place.
  if (vm.runtimeLibrary != nullptr) {
    platform::freeLibrary(vm.runtimeLibrary); // a repeated location keeps one hold
  }
  setRuntimeLibrary(library);
  // 0 when the version could not be read.
  vm.runtimeMajorVersion = chosen->major;
  host::log("Found JVM dll at %s\n", runtime.library.c_str());
}

} // namespace vm
