/*
 * Turns each place a runtime may be installed into RuntimeCandidate records. The sources are
 * environment variables, the JavaSoft registry keys, installers' registry keys walked a few levels
 * deep and default folders under Program Files, and on Linux the packaged runtimes' folder and the
 * java on the PATH. Each candidate goes through candidateAtHome, which makes the home end in the
 * separator and picks the first library place that exists. These functions only collect: none
 * checks versions or removes duplicates, and each returns its candidates in search order for the
 * caller to assess.
 */
#include "runtime_candidates.h"

#include "platform.h"

#include <memory>

namespace vm {
namespace {

#ifdef _WIN32
// Tried in this order for each home, so the server library is preferred when both exist.
constexpr const char *kLibraryPlaces[] = {"bin\\server\\jvm.dll", "bin\\client\\jvm.dll"};
#else
constexpr const char *kLibraryPlaces[] = {"lib/server/libjvm.so", "lib/client/libjvm.so"};
#endif

// A vendor's installer key under HKEY_LOCAL_MACHINE and the values that name
// a runtime's home in it or in its subkeys (a few levels down).
struct VendorKey {
  const char *vendor;
  const char *key;
};
constexpr VendorKey kVendorKeys[] = {
    {"Eclipse Adoptium", "Software\\Eclipse Adoptium"},     // JDK|JRE\<version>\hotspot\MSI: Path
    {"Eclipse Foundation", "Software\\Eclipse Foundation"}, // older Temurin installers, same layout
    {"AdoptOpenJDK", "Software\\AdoptOpenJDK"},             // Temurin's predecessor, same layout
    {"Microsoft", "Software\\Microsoft\\JDK"},              // <version>\hotspot\MSI: Path
    {"Azul Zulu", "Software\\Azul Systems\\Zulu"},          // zulu-<n>: InstallationPath
    {"Amazon Corretto", "Software\\Amazon Corretto"},
    {"Amazon Corretto", "Software\\Amazon\\Corretto"},
    {"BellSoft Liberica", "Software\\BellSoft\\Liberica"},
};
// Checked in this order at every level; the first non-empty value ends the walk of that key.
constexpr const char *kHomeValues[] = {"Path", "InstallationPath", "JavaHome"};
// Values are read at the vendor key and at up to four levels of subkeys below it; at the deepest
// level subkeys are not opened.
constexpr int kVendorKeyDepth = 4;

// Default install folders under Program Files, each holding one folder per runtime.
constexpr const char *kVendorFolders[] = {"Java",      "Eclipse Adoptium", "Microsoft",
                                          "Zulu",      "Amazon Corretto",  "BellSoft",
                                          "AdoptOpenJDK"};

// The walk is depth-first. A key that names a home yields one candidate, and its subkeys are not
// searched; otherwise each subkey is walked with one level less. firstName carries the first
// subkey name below the vendor key down the walk and becomes the version hint. For example,
// K\21\hotspot\MSI holding Path gives source K\21\hotspot\MSI and hint 21.
void walkVendorKey(const platform::RegistryKey &key, const std::string &source, const std::string &firstName,
                   int depth, std::vector<RuntimeCandidate> &found) {
  for (const char *value : kHomeValues) {
    if (auto home = key.readString(value); home && !home->empty()) {
      RuntimeCandidate candidate = candidateAtHome(source, *home, false);
      candidate.versionHint = firstName;
      found.push_back(std::move(candidate));
      return;
    }
  }
  if (depth == 0) {
    return;
  }
  for (const std::string &name : key.subKeyNames()) {
    if (auto sub = key.openSubKey(name)) {
      walkVendorKey(*sub, source + "\\" + name, firstName.empty() ? name : firstName, depth - 1, found);
    }
  }
}

// A version subkey without a non-empty JavaHome adds nothing. A RuntimeLib value that names an
// existing file replaces the library candidateAtHome guessed.
void addVersionKey(const platform::RegistryKey &parent, const std::string &keyPath, const std::string &name,
                   std::vector<RuntimeCandidate> &found) {
  auto version = parent.openSubKey(name);
  if (!version) {
    return;
  }
  auto home = version->readString("JavaHome");
  if (!home || home->empty()) {
    return;
  }
  RuntimeCandidate candidate = candidateAtHome(keyPath + "\\" + name, *home, false);
  if (auto library = version->readString("RuntimeLib"); library && platform::fileExists(*library)) {
    candidate.library = *library;
  }
  candidate.versionHint = name;
  found.push_back(std::move(candidate));
}

} // namespace

std::string withSeparator(std::string folder) {
  // An empty folder becomes the separator alone, and "C:\jdk" becomes "C:\jdk\".
  if (folder.empty() || folder.back() != platform::kPathSeparator) {
    folder += platform::kPathSeparator;
  }
  return folder;
}

RuntimeSearchPlaces defaultSearchPlaces() {
  RuntimeSearchPlaces places;
  // Without a ProgramFiles variable, the default folder is used. Both fields are filled on every
  // platform, and each search function reads only its own.
  places.programFiles = platform::getEnv("ProgramFiles").value_or("C:\\Program Files");
  places.jvmFolder = "/usr/lib/jvm";
  return places;
}

RuntimeCandidate candidateAtHome(const std::string &source, const std::string &home, bool named) {
  RuntimeCandidate candidate;
  candidate.source = source;
  candidate.home = withSeparator(home);
  candidate.named = named;
  // Preset to the first place, so a home with no library still has a path to report; assess later
  // refuses it for the missing file.
  candidate.library = candidate.home + kLibraryPlaces[0];
  for (const char *place : kLibraryPlaces) {
    if (platform::fileExists(candidate.home + place)) {
      candidate.library = candidate.home + place;
      break;
    }
  }
  return candidate;
}

std::vector<RuntimeCandidate> environmentCandidates() {
  std::vector<RuntimeCandidate> found;
  // QUILLET_JAVA_HOME is listed first, so it wins over JAVA_HOME when both name usable runtimes;
  // both are marked named.
  for (const char *name : {"QUILLET_JAVA_HOME", "JAVA_HOME"}) {
    if (auto home = platform::getEnv(name); home && !home->empty()) {
      found.push_back(candidateAtHome(name, *home, true));
    }
  }
  return found;
}

std::vector<RuntimeCandidate> javaSoftCandidates() {
  std::vector<RuntimeCandidate> found;
  for (const char *kind : {"JDK", "JRE"}) {
    const std::string keyPath = std::string("Software\\JavaSoft\\") + kind;
    auto key = platform::openMachineKey(keyPath);
    if (!key) {
      continue;
    }
    // CurrentVersion is added first and then skipped in the subkey loop, so it is neither missed
    // nor added twice. Without it, every subkey is added in enumeration order.
    auto current = key->readString("CurrentVersion");
    if (current) {
      addVersionKey(*key, keyPath, *current, found);
    }
    for (const std::string &name : key->subKeyNames()) {
      if (!current || name != *current) {
        addVersionKey(*key, keyPath, name, found);
      }
    }
  }
  return found;
}

std::vector<RuntimeCandidate> vendorKeyCandidates() {
  std::vector<RuntimeCandidate> found;
  for (const VendorKey &vendor : kVendorKeys) {
    if (auto key = platform::openMachineKey(vendor.key)) {
      walkVendorKey(*key, vendor.key, "", kVendorKeyDepth, found);
    }
  }
  return found;
}

std::vector<RuntimeCandidate> vendorFolderCandidates(const RuntimeSearchPlaces &places) {
  std::vector<RuntimeCandidate> found;
  const std::string root = withSeparator(places.programFiles);
  for (const char *vendor : kVendorFolders) {
    const std::string folder = root + vendor;
    for (const std::string &name : platform::listFolders(folder)) {
      // The runtime's own folder serves as both its source and its home.
      RuntimeCandidate candidate = candidateAtHome(folder + platform::kPathSeparator + name, folder + platform::kPathSeparator + name, false);
      if (platform::fileExists(candidate.library)) { // vendors' folders hold other things too
        candidate.versionHint = name;
        found.push_back(std::move(candidate));
      }
    }
  }
  return found;
}

std::vector<RuntimeCandidate> linuxFolderCandidates(const RuntimeSearchPlaces &places) {
  std::vector<RuntimeCandidate> found;
  const std::string root = withSeparator(places.jvmFolder);
  // default-java is added even without a library, and is marked named; a missing one is refused
  // during assessment. It is skipped in the listing below so it appears only once.
  found.push_back(candidateAtHome(root + "default-java", root + "default-java", true));
  for (const std::string &name : platform::listFolders(places.jvmFolder)) {
    if (name == "default-java") {
      continue;
    }
    RuntimeCandidate candidate = candidateAtHome(root + name, root + name, false);
    if (platform::fileExists(candidate.library)) { // links and folders of other kinds live there too
      candidate.versionHint = name;
      found.push_back(std::move(candidate));
    }
  }
  // `java` on the PATH: its real file sits in <home>/bin.
  const std::string path = platform::getEnv("PATH").value_or("");
  size_t start = 0;
  // Using <= lets a trailing separator produce a final empty entry, which is skipped like any
  // empty entry. Only the first PATH folder holding a java file is used, and the loop stops there
  // whether or not it resolves into a bin folder. With PATH /usr/bin:/opt/x/bin and a
  // /usr/bin/java, /opt/x/bin is never examined.
  while (start <= path.size()) {
    size_t end = path.find(platform::kPathListSeparator, start);
    if (end == std::string::npos) {
      end = path.size();
    }
    const std::string folder = path.substr(start, end - start);
    start = end + 1;
    if (folder.empty() || !platform::fileExists(withSeparator(folder) + "java")) {
      continue;
    }
    const std::string java = platform::resolveLinks(withSeparator(folder) + "java");
    const size_t bin = java.rfind("/bin/java");
    // 9 is the length of "/bin/java", so the match must end the resolved path; /opt/j/bin/java
    // gives home /opt/j.
    if (bin != std::string::npos && bin + 9 == java.size()) {
      found.push_back(candidateAtHome("java on the PATH", java.substr(0, bin), false));
    }
    break;
  }
  return found;
}

std::string searchedPlacesText() {
#ifdef _WIN32
  return "Looked in JAVA_HOME, the registry keys of Oracle (JavaSoft), Eclipse Adoptium, Microsoft, "
         "Azul Zulu, Amazon Corretto and BellSoft Liberica, and their folders in Program Files.";
#else
  return "Looked in JAVA_HOME, /usr/lib/jvm and the java on the PATH.";
#endif
}

} // namespace vm
