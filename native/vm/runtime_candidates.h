// The places a Java runtime may be installed, each turned into candidates:
// a home folder, the runtime library inside it and where it was found.
#pragma once

#include <string>
#include <vector>

namespace vm {

struct RuntimeCandidate {
  std::string source;      // where it was found, for the log
  std::string home;        // ends in the platform's separator
  std::string library;     // full path of the runtime library
  std::string versionHint; // a registry or folder name that may tell the version
  bool named = false;      // named by the user or the system (preference, JAVA_HOME, default-java): chosen before any other
};

// Folders the search looks into besides the registry; tests point them at
// fake installations.
struct RuntimeSearchPlaces {
  std::string programFiles; // Windows: the Program Files folder of the plug-in's bitness
  std::string jvmFolder;    // Linux: where packaged runtimes live
};
RuntimeSearchPlaces defaultSearchPlaces();

// Appends the platform's separator unless `folder` ends in one.
std::string withSeparator(std::string folder);

// A candidate for the runtime whose home is `home`: its library is the first
// of the platform's library places that exists (the first one when none does).
RuntimeCandidate candidateAtHome(const std::string &source, const std::string &home, bool named);

// The environment: the preference QUILLET_JAVA_HOME, then JAVA_HOME.
std::vector<RuntimeCandidate> environmentCandidates();
// The JavaSoft keys of Java 9 and later ("JDK", "JRE"): CurrentVersion first,
// then every other version subkey.
std::vector<RuntimeCandidate> javaSoftCandidates();
// The keys of other vendors' installers.
std::vector<RuntimeCandidate> vendorKeyCandidates();
// Windows: each runtime folder in the vendors' default install folders.
std::vector<RuntimeCandidate> vendorFolderCandidates(const RuntimeSearchPlaces &places);
// Linux: default-java, every runtime in the packaged runtimes' folder, then
// the runtime behind `java` on the PATH.
std::vector<RuntimeCandidate> linuxFolderCandidates(const RuntimeSearchPlaces &places);

// The places searched, for the error text when no runtime can be used.
std::string searchedPlacesText();

} // namespace vm
