/*
 * Builds a plug-in session for end-to-end tests, plus small helpers around it. PluginRun's
 * constructor points its isolated environment at the installed Java, resets the shared host state
 * and loads the plug-in, then asks for its name and options strings as a host does on load. Tests
 * then call init, evaluate through text and shut down. The free functions build calculation text,
 * write test files, read the runtime's release, count log lines and read ZIP entries into a map.
 */
#include "e2e_support.h"

#include <unzip.h>

#include <map>

#include "app/host_state.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

namespace e2e {

PluginRun::PluginRun(const std::string &pluginPath) {
  env_.useInstalledJava();
  // Clearing the singleton host state must come before the session is made, so that values an
  // earlier test left in it never reach this session.
  fmhost::HostState::instance().reset();
  session_ = std::make_unique<fmhost::PluginSession>(pluginPath);
  // FileMaker asks for the name and options when it loads a plug-in.
  session_->getString(kFMXT_NameStr, 256);
  session_->getString(kFMXT_OptionsStr, 256);
}

std::vector<std::string> PluginRun::log(const std::string &appType) const {
  // With the default type the file read is TwPlugins_FMPro.log in the profile log folder.
  return testing_support::messages(testing_support::readFile(env_.profileLogFolder() + "TwPlugins_" + appType + ".log"));
}

// The value is turned into UTF-8 text even when the evaluation fails, so a failing call gives its
// result text, for example "ERROR".
std::string PluginRun::text(const std::string &expression, FMError *error) {
  fmhost::Evaluation result = session_->evaluate(expression);
  if (error != nullptr) {
    *error = result.error;
  }
  return result.value.asText().toUtf8();
}

std::string quilletPlugin() { return QUILLET_PLUGIN_PATH; }
std::string testPlugin() { return PLINTH_TEST_PLUGIN_PATH; }

int testRuntimeRelease() {
  const char *home = std::getenv("JAVA_HOME");
  // When JAVA_HOME is unset, /usr/lib/jvm/default-java is read instead.
  const std::string release =
      testing_support::readFile(std::string(home != nullptr ? home : "/usr/lib/jvm/default-java") + "/release");
  // The optional "1." group lets old-style versions count too: JAVA_VERSION="1.8.0" gives 8 and
  // JAVA_VERSION="17.0.15" gives 17. Without a match the function answers 0. The regex is static,
  // so it is compiled only once.
  static const std::regex version(R"re(JAVA_VERSION="(1\.)?(\d+))re");
  std::smatch match;
  return std::regex_search(release, match, version) ? std::stoi(match[2]) : 0;
}

std::string lastError(PluginRun &run) { return run.text("QuilletLastError"); }

std::string quoted(const std::string &text) {
  // For example, the text a"b\c becomes "a\"b\\c".
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string testFolder(PluginRun &run, const std::string &name) {
  // The trailing slash lets callers append file names directly.
  const std::string folder = run.env().root() + "/" + name + "/";
  std::filesystem::create_directories(folder);
  return folder;
}

std::string fileWith(const std::string &folder, const std::string &name, const std::string &bytes) {
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  // The name may hold subfolders, as in "pics/x.jpg", so its parent is created first.
  std::filesystem::create_directories(path.parent_path());
  testing_support::writeFile(path.string(), bytes);
  return path.string();
}

bool contains(const std::vector<std::string> &lines, const std::string &line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

long countOf(const std::vector<std::string> &lines, const std::string &prefix) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string &line) { return line.starts_with(prefix); });
}

// Entry name to bytes of a ZIP file; folder entries are left out.
std::map<std::string, std::string> unzipFile(const std::string &path) {
  std::map<std::string, std::string> entries;
  unzFile zip = unzOpen(path.c_str());
  // A path that cannot be opened as a ZIP gives an empty map.
  if (zip == nullptr) return entries;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    char name[1024];
    unz_file_info info{};
    // A name that does not fit the 1024-byte buffer, or any other failure to read the header, ends
    // the loop. The entries read so far are kept.
    if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    const std::string entry(name);
    if (entry.ends_with("/")) continue;
    // The buffer is sized from the header's uncompressed size. It is cut to what was actually
    // read, so a shorter read leaves no trailing zero bytes.
    std::string bytes(info.uncompressed_size, '\0');
    unzOpenCurrentFile(zip);
    const int read = unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    unzCloseCurrentFile(zip);
    // A negative count is a read error: the loop stops, and the archive is still closed below.
    if (read < 0) break;
    bytes.resize(static_cast<size_t>(read));
    entries[entry] = bytes;
  }
  unzClose(zip);
  return entries;
}

} // namespace e2e
