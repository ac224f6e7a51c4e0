/*
 * Checks vm::locateJavaRuntime. On success it picks a Java runtime, loads its library into
 * vm::state().runtimeLibrary and sets PATH and libDirectory; otherwise it stores a numbered text
 * from vm::runtimeErrorText in host::state().vmError and logs it last in miscellaneous.log.
 * IsolatedEnvironment::writeRegistry supplies the registry as text: bracketed key paths followed
 * by name=type:value lines. That lets the classic walk of CurrentVersion, its subkey, JavaHome and
 * RuntimeLib be broken at each step. The JAVA_VERSION and OS_ARCH lines of a runtime's release
 * file, written by makeRuntime, decide whether it is new enough and built for this machine.
 * Registry layouts of several installers compete for the newest usable runtime. Without a
 * registry, QUILLET_JAVA_HOME comes first, then JAVA_HOME, default-java, the newest packaged
 * runtime, and java on the PATH when the folder offers none.
 */
#include "host_state.h"
#include "runtime_location.h"
#include "test_support.h"
#include "vm_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include <cstdlib>

using namespace testing_support;

namespace {

// Section header of the classic key, in the registry file's bracket form, that most location cases
// start from.
const char kJre[] = "[Software\\JavaSoft\\Java Runtime Environment]\n";

// error is the number given to vm::runtimeErrorText for the expected failure.
struct LocationCase {
  const char *description;
  std::string registry;
  int error; // 0: located
};

class RuntimeLocation : public ::testing::TestWithParam<LocationCase> {};

// "$TINY", five characters, becomes the test module's path, so the located case names a library
// that really loads. A failure must be the last log line, appear exactly once and follow the
// search summary.
TEST_P(RuntimeLocation, ReportsEachMissingStepWithItsNumber) {
  IsolatedEnvironment env;
  const LocationCase &c = GetParam();
  std::string registry = c.registry;
  size_t at = registry.find("$TINY");
  if (at != std::string::npos) {
    registry.replace(at, 5, TINY_MODULE_PATH);
  }
  env.writeRegistry(registry);
  // host::state() lives for the whole process, so an error left by an earlier case is cleared
  // first.
  host::state().vmError.reset();
  vm::locateJavaRuntime();
  std::vector<std::string> log = messages(readFile(env.profileLogFolder() + "miscellaneous.log"));
  ASSERT_FALSE(log.empty()) << c.description;
  if (c.error == 0) {
    EXPECT_FALSE(host::state().vmError) << c.description;
    EXPECT_EQ(log.back(), std::string("Found JVM dll at ") + TINY_MODULE_PATH);
    EXPECT_NE(vm::state().runtimeLibrary, nullptr);
  } else {
    ASSERT_TRUE(host::state().vmError) << c.description;
    EXPECT_EQ(*host::state().vmError, vm::runtimeErrorText(c.error)) << c.description;
    EXPECT_EQ(log.back(), vm::runtimeErrorText(c.error)) << c.description;
    EXPECT_EQ(std::count(log.begin(), log.end(), vm::runtimeErrorText(c.error)), 1) << c.description;
    EXPECT_EQ(log[log.size() - 2], "No usable Java runtime found. Looked in JAVA_HOME, /usr/lib/jvm and the java on the PATH.")
        << c.description;
  }
}

std::ostream &operator<<(std::ostream &out, const LocationCase &c) { return out << c.description; }

// Error numbers follow the walk: 2 without the key, and 3 when CurrentVersion is absent, stored as
// a number or 260 characters long. Then 4 without the subkey it names, 5 without JavaHome, 6
// without RuntimeLib, 7 when RuntimeLib has no folder separator and 8 when its library cannot be
// loaded.
const LocationCase kRuntimeLocation[] = {
        LocationCase{"no key", "", 2},
        LocationCase{"no CurrentVersion", std::string(kJre) + "Other=sz:1\n", 3},
        LocationCase{"CurrentVersion stored as a number", std::string(kJre) + "CurrentVersion=dword:17\n", 3},
        LocationCase{"no subkey", std::string(kJre) + "CurrentVersion=sz:1.6\n", 4},
        LocationCase{"no JavaHome",
                     std::string(kJre) + "CurrentVersion=sz:1.6\n[Software\\JavaSoft\\Java Runtime Environment\\1.6]\nX=sz:y\n", 5},
        LocationCase{"no RuntimeLib",
                     std::string(kJre) + "CurrentVersion=sz:1.6\n[Software\\JavaSoft\\Java Runtime Environment\\1.6]\nJavaHome=sz:/j\n", 6},
        LocationCase{"RuntimeLib without a separator",
                     std::string(kJre) + "CurrentVersion=sz:1.6\n[Software\\JavaSoft\\Java Runtime Environment\\1.6]\nJavaHome=sz:/j\nRuntimeLib=sz:jvm.so\n", 7},
        LocationCase{"library gone",
                     std::string(kJre) + "CurrentVersion=sz:17\n[Software\\JavaSoft\\Java Runtime Environment\\17]\nJavaHome=sz:/j\nRuntimeLib=sz:/j/missing/libjvm.so\n", 8},
        LocationCase{"value too long for the registry read",
                     std::string(kJre) + "CurrentVersion=sz:" + std::string(260, 'v') + "\n", 3},
        LocationCase{"located",
                     std::string(kJre) + "CurrentVersion=sz:17\n[Software\\JavaSoft\\Java Runtime Environment\\17]\nJavaHome=sz:/j\nRuntimeLib=sz:$TINY\n", 0}};

INSTANTIATE_TEST_SUITE_P(Cases, RuntimeLocation, ::testing::ValuesIn(kRuntimeLocation));

// With PATH unset, the result starts with ":" then JavaHome/bin and the folder of RuntimeLib. With
// "/usr/bin:" no separator is added, since it already ends in one; with "/usr/bin" one ":" is
// added. libDirectory is JavaHome plus "/lib", and a JavaHome ending in "/" still gives a single
// slash.
TEST(RuntimeLocationPath, AppendsBinAndRuntimeFoldersWithTheListSeparator) {
  IsolatedEnvironment env;
  const std::string jre = env.root() + "/jre17";
  std::filesystem::create_directories(jre + "/bin/client");
  std::filesystem::copy_file(TINY_MODULE_PATH, jre + "/bin/client/libjvm.so");
  env.writeRegistry(std::string(kJre) +
                    "CurrentVersion=sz:17\n[Software\\JavaSoft\\Java Runtime Environment\\17]\n"
                    "JavaHome=sz:" + jre + "\nRuntimeLib=sz:" + jre + "/bin/client/libjvm.so\n");
  ::unsetenv("PATH");
  vm::locateJavaRuntime();
  EXPECT_EQ(std::string(std::getenv("PATH")), ":" + jre + "/bin:" + jre + "/bin/client");
  EXPECT_EQ(vm::state().libDirectory, jre + "/lib");
  ::setenv("PATH", "/usr/bin:", 1);
  vm::locateJavaRuntime();
  EXPECT_EQ(std::string(std::getenv("PATH")), "/usr/bin:" + jre + "/bin:" + jre + "/bin/client") << "no second separator";

  // A home that already ends in the separator gets no second one.
  env.writeRegistry(std::string(kJre) +
                    "CurrentVersion=sz:17\n[Software\\JavaSoft\\Java Runtime Environment\\17]\n"
                    "JavaHome=sz:" + jre + "/\nRuntimeLib=sz:" + jre + "/bin/client/libjvm.so\n");
  ::setenv("PATH", "/usr/bin", 1);
  vm::locateJavaRuntime();
  EXPECT_EQ(vm::state().libDirectory, jre + "/lib");
  EXPECT_EQ(std::string(std::getenv("PATH")), "/usr/bin:" + jre + "/bin:" + jre + "/bin/client");
}

// 1.8 without a release file is refused on CurrentVersion alone. A release file wins over the key
// both ways, refusing 17 with 11.0.2 and accepting 1.6 with 21.0.1. 17 and "custom" without a
// release file are accepted. A refusal leaves runtimeLibrary null, so the version check comes
// before loading.
TEST(RuntimeLocationVersion, RuntimesOlderThanTheMinimumAreRefusedBeforeLoading) {
  IsolatedEnvironment env;
  const std::string home = env.root() + "/jre/";
  std::filesystem::create_directories(home);
  struct {
    const char *currentVersion;
    const char *release; // nullptr: no release file
    bool refused;
  } cases[] = {{"1.8", nullptr, true},          {"17", "JAVA_VERSION=\"11.0.2\"\n", true},
               {"1.6", "JAVA_VERSION=\"21.0.1\"\n", false}, {"17", nullptr, false},
               {"custom", nullptr, false}};
  for (const auto &c : cases) {
    // std::filesystem::remove returns false rather than failing when the file is missing, so the
    // first pass needs no check.
    std::filesystem::remove(home + "release");
    if (c.release != nullptr) {
      writeFile(home + "release", c.release);
    }
    env.writeRegistry(std::string(kJre) + "CurrentVersion=sz:" + c.currentVersion +
                      "\n[Software\\JavaSoft\\Java Runtime Environment\\" + c.currentVersion +
                      "]\nJavaHome=sz:" + home + "\nRuntimeLib=sz:" + TINY_MODULE_PATH + "\n");
    // Both the error and the library are cleared per case; otherwise a refused case could show a
    // library left over from the case before it.
    host::state().vmError.reset();
    vm::state().runtimeLibrary = nullptr;
    vm::locateJavaRuntime();
    const std::string label = std::string(c.currentVersion) + " " + (c.release ? c.release : "");
    if (c.refused) {
      ASSERT_TRUE(host::state().vmError) << label;
      EXPECT_EQ(*host::state().vmError, vm::runtimeErrorText(1)) << label;
      EXPECT_TRUE(host::state().vmError->starts_with("Ternwick plugins require Java 17 or later")) << label;
      EXPECT_EQ(vm::state().runtimeLibrary, nullptr) << label;
    } else {
      EXPECT_FALSE(host::state().vmError) << label;
      EXPECT_NE(vm::state().runtimeLibrary, nullptr) << label;
    }
  }
}

// A fake runtime at `home`: the tiny module as its library and a release
// file saying `version` and `arch` (no release file when version is empty).
void makeRuntime(const std::string &home, const std::string &version, const std::string &arch = "amd64") {
  // overwrite_existing lets a later call copy over a library made earlier in the same environment;
  // the release lines use a runtime release file's quoted key=value form.
  std::filesystem::create_directories(home + "/lib/server");
  std::filesystem::copy_file(TINY_MODULE_PATH, home + "/lib/server/libjvm.so",
                             std::filesystem::copy_options::overwrite_existing);
  if (!version.empty()) {
    writeFile(home + "/release", "IMPLEMENTOR=\"Test\"\nJAVA_VERSION=\"" + version + "\"\nOS_ARCH=\"" + arch + "\"\n");
  }
}

// Returns the first line announcing the choice, or an empty string, on which the callers'
// starts_with and find checks fail.
std::string chosenLine(const std::vector<std::string> &log) {
  for (const std::string &line : log) {
    if (line.starts_with("Java runtime chosen: ")) {
      return line;
    }
  }
  return "";
}

// Installers' registry layouts, read from the registry file; $R is the test's root.
struct LayoutCase {
  const char *description;
  std::vector<std::pair<std::string, std::string>> runtimes; // home under $R, version
  std::string registry;
  std::string chosen; // home under $R, or "" when none can be used
};

std::ostream &operator<<(std::ostream &out, const LayoutCase &c) { return out << c.description; }

class RuntimeRegistryLayouts : public ::testing::TestWithParam<LayoutCase> {};

// A version prefixed "32:" makes an i386 runtime of the other bitness, and every "$R" in the
// registry text becomes the test's root. The chosen line shows the home with a trailing "/" then "
// (". The library loaded is the home's lib/server/libjvm.so even for layouts without RuntimeLib.
// When nothing is usable, error 2 is the last line.
TEST_P(RuntimeRegistryLayouts, FindTheNewestUsableRuntime) {
  IsolatedEnvironment env;
  const LayoutCase &c = GetParam();
  const std::string root = env.root();
  for (const auto &[home, version] : c.runtimes) {
    const bool x86 = version.starts_with("32:");
    makeRuntime(root + home, x86 ? version.substr(3) : version, x86 ? "i386" : "x86_64");
  }
  std::string registry = c.registry;
  for (size_t at = registry.find("$R"); at != std::string::npos; at = registry.find("$R", at)) {
    registry.replace(at, 2, root);
  }
  env.writeRegistry(registry);
  host::state().vmError.reset();
  vm::locateJavaRuntime();
  const std::vector<std::string> log = messages(readFile(env.profileLogFolder() + "miscellaneous.log"));
  std::string all;
  for (const auto &line : log) all += line + "\n";
  if (c.chosen.empty()) {
    ASSERT_TRUE(host::state().vmError) << c.description << "\n" << all;
    EXPECT_EQ(log.back(), vm::runtimeErrorText(2)) << c.description;
  } else {
    EXPECT_FALSE(host::state().vmError) << c.description << "\n" << all;
    EXPECT_TRUE(chosenLine(log).starts_with("Java runtime chosen: " + root + c.chosen + "/ ("))
        << c.description << "\n" << all;
    EXPECT_EQ(log.back(), "Found JVM dll at " + root + c.chosen + "/lib/server/libjvm.so") << c.description;
  }
}

// The 17.0.1 subkey is found though CurrentVersion names 11, so subkeys other than the current one
// are scanned. A runtime with no release file takes its version from its key name. In the mixed
// case 25 beats 21 and the classic key's 17, and the i386 25 loses to 17. With only 11 available,
// the error is 2, from the missing classic key.
const LayoutCase kRegistryLayouts[] = {
    {"Oracle's JDK key of Java 9 and later, CurrentVersion first",
     {{"/jdk-21", "21.0.2"}},
     "[Software\\JavaSoft\\JDK]\nCurrentVersion=sz:21\n[Software\\JavaSoft\\JDK\\21]\nJavaHome=sz:$R/jdk-21\n",
     "/jdk-21"},
    {"Oracle's JRE key with a version subkey that is not current",
     {{"/jre-17", ""}},
     "[Software\\JavaSoft\\JRE]\nCurrentVersion=sz:11\n[Software\\JavaSoft\\JRE\\17.0.1]\nJavaHome=sz:$R/jre-17\n",
     "/jre-17"},
    {"Eclipse Adoptium (Temurin) without its optional JavaSoft keys",
     {{"/Eclipse Adoptium/jdk-21.0.1.12-hotspot", "21.0.1"}},
     "[Software\\Eclipse Adoptium\\JDK\\21.0.1.12\\hotspot\\MSI]\nPath=sz:$R/Eclipse Adoptium/jdk-21.0.1.12-hotspot\n",
     "/Eclipse Adoptium/jdk-21.0.1.12-hotspot"},
    {"Microsoft Build of OpenJDK",
     {{"/Microsoft/jdk-17.0.9.8-hotspot", "17.0.9"}},
     "[Software\\Microsoft\\JDK\\17.0.9.8\\hotspot\\MSI]\nPath=sz:$R/Microsoft/jdk-17.0.9.8-hotspot\n",
     "/Microsoft/jdk-17.0.9.8-hotspot"},
    {"Azul Zulu, version from the key name when there is no release file",
     {{"/Zulu/zulu-21", ""}},
     "[Software\\Azul Systems\\Zulu\\zulu-21]\nInstallationPath=sz:$R/Zulu/zulu-21\n",
     "/Zulu/zulu-21"},
    {"Amazon Corretto",
     {{"/Amazon Corretto/jdk17.0.9_8", "17.0.9"}},
     "[Software\\Amazon Corretto\\JDK\\17.0.9_8]\nPath=sz:$R/Amazon Corretto/jdk17.0.9_8\n",
     "/Amazon Corretto/jdk17.0.9_8"},
    {"BellSoft Liberica",
     {{"/BellSoft/LibericaJDK-21", "21.0.1"}},
     "[Software\\BellSoft\\Liberica\\21.0.1]\nInstallationPath=sz:$R/BellSoft/LibericaJDK-21\n",
     "/BellSoft/LibericaJDK-21"},
    {"the newest of several vendors wins, the classic key's older one included",
     {{"/jre-17", "17.0.2"}, {"/zulu-21", "21.0.1"}, {"/ms-25", "25"}},
     "[Software\\JavaSoft\\Java Runtime Environment]\nCurrentVersion=sz:17\n"
     "[Software\\JavaSoft\\Java Runtime Environment\\17]\nJavaHome=sz:$R/jre-17\nRuntimeLib=sz:$R/jre-17/lib/server/libjvm.so\n"
     "[Software\\Azul Systems\\Zulu\\zulu-21]\nInstallationPath=sz:$R/zulu-21\n"
     "[Software\\Microsoft\\JDK\\25.0.0\\hotspot\\MSI]\nPath=sz:$R/ms-25\n",
     "/ms-25"},
    {"a runtime of the other bitness is passed over for an older one of ours",
     {{"/jdk-25-x86", "32:25"}, {"/jdk-17", "17.0.2"}},
     "[Software\\JavaSoft\\JDK]\nCurrentVersion=sz:25\n[Software\\JavaSoft\\JDK\\25]\nJavaHome=sz:$R/jdk-25-x86\n"
     "[Software\\JavaSoft\\JDK\\17]\nJavaHome=sz:$R/jdk-17\n",
     "/jdk-17"},
    {"only runtimes older than 17: none is used, the classic key's error stands",
     {{"/jdk-11", "11.0.2"}},
     "[Software\\JavaSoft\\JDK]\nCurrentVersion=sz:11\n[Software\\JavaSoft\\JDK\\11]\nJavaHome=sz:$R/jdk-11\n",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Layouts, RuntimeRegistryLayouts, ::testing::ValuesIn(kRegistryLayouts));

// Linux: no registry file, runtimes in a fake packaged-runtimes folder.
struct FolderCase {
  const char *description;
  std::vector<std::pair<std::string, std::string>> runtimes; // folder under $R, version ("arm:" for aarch64)
  std::string defaultJava;     // folder default-java links to, or ""
  std::string javaHome;        // JAVA_HOME under $R, or ""
  std::string preference;      // QUILLET_JAVA_HOME under $R, or ""
  std::string pathJava;        // runtime whose bin/java a PATH folder links to, or ""
  std::string chosen;          // folder under $R, "" for none
};

std::ostream &operator<<(std::ostream &out, const FolderCase &c) { return out << c.description; }

class RuntimeFolders : public ::testing::TestWithParam<FolderCase> {};

// QUILLET_REGISTRY is unset so no registry file is read, and places.jvmFolder points the
// packaged-runtimes search at root/jvm, where default-java is linked. PATH lists a folder that
// does not exist before the one holding the java link. That java is an empty file, and its runtime
// is found by following the link back to the home.
TEST_P(RuntimeFolders, ChooseAsDocumented) {
  IsolatedEnvironment env;
  const FolderCase &c = GetParam();
  const std::string root = env.root();
  const std::string jvm = root + "/jvm";
  std::filesystem::create_directories(jvm);
  for (const auto &[folder, version] : c.runtimes) {
    const bool arm = version.starts_with("arm:");
    makeRuntime(root + folder, arm ? version.substr(4) : version, arm ? "aarch64" : "amd64");
  }
  if (!c.defaultJava.empty()) {
    std::filesystem::create_directory_symlink(root + c.defaultJava, jvm + "/default-java");
  }
  std::filesystem::create_directories(root + "/path");
  if (!c.pathJava.empty()) {
    std::filesystem::create_directories(root + c.pathJava + "/bin");
    writeFile(root + c.pathJava + "/bin/java", "");
    std::filesystem::create_symlink(root + c.pathJava + "/bin/java", root + "/path/java");
  }
  ::unsetenv("QUILLET_REGISTRY");
  c.javaHome.empty() ? ::unsetenv("JAVA_HOME") : ::setenv("JAVA_HOME", (root + c.javaHome).c_str(), 1);
  c.preference.empty() ? ::unsetenv("QUILLET_JAVA_HOME") : ::setenv("QUILLET_JAVA_HOME", (root + c.preference).c_str(), 1);
  ::setenv("PATH", (root + "/empty:" + root + "/path").c_str(), 1);
  host::state().vmError.reset();
  vm::RuntimeSearchPlaces places;
  places.jvmFolder = jvm;
  vm::locateJavaRuntime(places);
  ::unsetenv("QUILLET_JAVA_HOME");
  ::unsetenv("JAVA_HOME");
  const std::vector<std::string> log = messages(readFile(env.profileLogFolder() + "miscellaneous.log"));
  std::string all;
  for (const auto &line : log) all += line + "\n";
  if (c.chosen.empty()) {
    ASSERT_TRUE(host::state().vmError) << c.description << "\n" << all;
    EXPECT_EQ(log.back(), vm::runtimeErrorText(2)) << c.description;
    EXPECT_EQ(log[log.size() - 2],
              "No usable Java runtime found. Looked in JAVA_HOME, /usr/lib/jvm and the java on the PATH.");
  } else {
    EXPECT_FALSE(host::state().vmError) << c.description << "\n" << all;
    const std::string chosen = chosenLine(log);
    // find is used because the chosen path may be the default-java link itself, as in the second
    // case, rather than the folder it points to.
    EXPECT_TRUE(chosen.find(c.chosen + "/ (") != std::string::npos) << c.description << "\n" << all;
    EXPECT_NE(vm::state().runtimeLibrary, nullptr) << c.description;
  }
}

// With JAVA_HOME at 11, default-java wins over the newer 21 folder and is reported under the
// link's own name. Without it, the newest of 11, 17, 21 and 1.8.0_392 is 21. The aarch64 runtime
// of 25 is skipped for 17. QUILLET_JAVA_HOME naming 17 beats a JAVA_HOME of 25, and a JAVA_HOME
// that does not exist yields nothing.
const FolderCase kRuntimeFolders[] = {
    {"JAVA_HOME of 17 is taken over a newer packaged runtime",
     {{"/jdk17", "17.0.9"}, {"/jvm/java-21-openjdk-amd64", "21.0.1"}}, "", "/jdk17", "", "", "/jdk17"},
    {"a JAVA_HOME older than 17 is passed over for default-java",
     {{"/jdk11", "11.0.2"}, {"/jvm/java-17-openjdk-amd64", "17.0.9"}, {"/jvm/temurin-21-jdk-amd64", "21.0.1"}},
     "/jvm/java-17-openjdk-amd64", "/jdk11", "", "", "/jvm/default-java"},
    {"without default-java, the newest 17 or later of the folder",
     {{"/jvm/java-11-openjdk-amd64", "11.0.2"}, {"/jvm/java-17-openjdk-amd64", "17.0.9"},
      {"/jvm/temurin-21-jdk-amd64", "21.0.1"}, {"/jvm/java-8-openjdk-amd64", "1.8.0_392"}},
     "", "", "", "", "/jvm/temurin-21-jdk-amd64"},
    {"a runtime built for another machine is passed over",
     {{"/jvm/java-17-openjdk-amd64", "17.0.9"}, {"/jvm/java-25-openjdk-arm64", "arm:25"}},
     "", "", "", "", "/jvm/java-17-openjdk-amd64"},
    {"the runtime behind java on the PATH when the folder has none",
     {{"/opt/jdk-21", "21.0.1"}}, "", "", "", "/opt/jdk-21", "/opt/jdk-21"},
    {"the preference names a runtime that is not the newest",
     {{"/jvm/java-17-openjdk-amd64", "17.0.9"}, {"/jvm/temurin-25-jdk-amd64", "25"}},
     "", "/jvm/temurin-25-jdk-amd64", "/jvm/java-17-openjdk-amd64", "", "/jvm/java-17-openjdk-amd64"},
    {"nothing of 17 or later anywhere",
     {{"/jvm/java-11-openjdk-amd64", "11.0.2"}}, "", "/missing", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Folders, RuntimeFolders, ::testing::ValuesIn(kRuntimeFolders));

} // namespace
