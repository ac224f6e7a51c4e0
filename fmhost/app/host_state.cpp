/*
 * Keeps one process-wide record, behind a single mutex, of the plug-in functions registered, the
 * Get() answers, the fields, an SQLite connection, the message boxes shown and the SQL entries
 * run. Every public method takes the mutex for its whole body and hands back copies, so callers
 * never hold references into the shared containers. Names of Get answers and fields are lowered
 * with lowerAscii both when stored and when looked up, and function names are lowered on lookup,
 * so matching ignores case for ASCII letters only. The connection opens lazily in memory unless
 * openDatabase names a file, and reset returns everything to its defaults.
 */
#include "app/host_state.h"

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

#include "objects/call_faults.h"
#include "objects/error_codes.h"

namespace fmhost {

namespace {

// The path is read only once, because defaultGetValues builds its table a single time, so later
// reset calls keep the working directory of that first call; /tmp is used when getcwd fails, for
// example on a path longer than the buffer.
std::string defaultFilePath() {
  std::string folder = "/tmp";
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) != nullptr) folder = buffer.data();
  return "file:" + folder + "/Quillet.fmp12";
}

const std::map<std::string, std::string, std::less<>> &defaultGetValues() {
  // Keys are lower case: Get() parameters are matched without regard to case.
  static const std::map<std::string, std::string, std::less<>> values = {
      {"applicationversion", "ProAdvanced 19.0.1"},
      {"applicationlanguage", "English"},
      {"systemplatform", "-2"},
      {"systemversion", "10.0"},
      {"errorcapturestate", "0"},
      {"scriptname", ""},
      {"scriptparameter", ""},
      {"filename", "Quillet"},
      {"filepath", defaultFilePath()},
      {"lasterror", "0"},
      {"username", "Admin"},
  };
  return values;
}

} // namespace

// Only A to Z change; bytes of UTF-8 sequences above ASCII stay as they are, so "Ä" and "ä" remain
// different keys.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

HostState &HostState::instance() {
  static HostState state;
  return state;
}

HostState::HostState() : getValues_(defaultGetValues()) {}

HostState::~HostState() { closeDatabase(); }

void HostState::reset() {
  std::lock_guard lock(mutex_);
  functions_.clear();
  getValues_ = defaultGetValues();
  fields_.clear();
  closeDatabase();
  messageBoxes_.clear();
  sqlEntries_.clear();
  clearCallFaults();
  clearRecordViolations();
}

// A pluginId and functionId pair may be registered only once, and a second registration of that
// pair is refused even if its name differs. Two different pairs with the same name are both kept,
// and findFunction picks the later one.
int16_t HostState::registerFunction(RegisteredFunction function) {
  std::lock_guard lock(mutex_);
  for (const RegisteredFunction &existing : functions_) {
    if (existing.pluginId == function.pluginId && existing.functionId == function.functionId)
      return error::kAlreadyRegistered;
  }
  functions_.push_back(std::move(function));
  return error::kNone;
}

int16_t HostState::unregisterFunction(QuadChar pluginId, int16_t functionId) {
  std::lock_guard lock(mutex_);
  const auto removed = std::erase_if(functions_, [&](const RegisteredFunction &f) {
    return f.pluginId == pluginId && f.functionId == functionId;
  });
  return removed > 0 ? error::kNone : error::kNotFound;
}

std::vector<RegisteredFunction> HostState::functions() const {
  std::lock_guard lock(mutex_);
  return functions_;
}

// Walks from the back so the latest registration wins. The wanted name is lowered before taking
// the lock, and each stored name is lowered at every comparison because names are stored as given.
std::optional<RegisteredFunction> HostState::findFunction(std::string_view name) const {
  const std::string wanted = lowerAscii(name);
  std::lock_guard lock(mutex_);
  for (auto it = functions_.rbegin(); it != functions_.rend(); ++it) {
    if (lowerAscii(it->name) == wanted) return *it;
  }
  return std::nullopt;
}

void HostState::setGetValue(std::string name, std::string value) {
  std::lock_guard lock(mutex_);
  getValues_[lowerAscii(name)] = std::move(value);
}

std::optional<std::string> HostState::getValue(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const auto it = getValues_.find(lowerAscii(name));
  if (it == getValues_.end()) return std::nullopt;
  return it->second;
}

void HostState::setField(std::string name, Field field) {
  std::lock_guard lock(mutex_);
  fields_[lowerAscii(name)] = std::move(field);
}

std::optional<Field> HostState::field(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const auto it = fields_.find(lowerAscii(name));
  if (it == fields_.end()) return std::nullopt;
  return it->second;
}

// sqlite3_open can leave a handle even when it fails, so that handle is closed and null is
// returned; the next call tries again.
sqlite3 *HostState::database() {
  std::lock_guard lock(mutex_);
  if (database_ == nullptr && sqlite3_open(":memory:", &database_) != SQLITE_OK) {
    sqlite3_close(database_);
    database_ = nullptr;
  }
  return database_;
}

bool HostState::openDatabase(const std::string &path, std::string &error) {
  std::lock_guard lock(mutex_);
  // Any earlier connection, in memory or on file, is dropped first. A failed open therefore leaves
  // none, and the next database() call starts a fresh in-memory one.
  closeDatabase();
  if (sqlite3_open_v2(path.c_str(), &database_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    // The message is copied into `error` before closeDatabase frees the handle that owns it.
    error = database_ != nullptr ? sqlite3_errmsg(database_) : "cannot open database";
    closeDatabase();
    return false;
  }
  return true;
}

// Takes no lock, so callers must already hold mutex_, as reset and openDatabase do; locking here
// would deadlock them.
void HostState::closeDatabase() {
  if (database_ != nullptr) sqlite3_close(database_);
  database_ = nullptr;
}

void HostState::recordSqlEntry(std::string entry) {
  std::lock_guard lock(mutex_);
  sqlEntries_.push_back(std::move(entry));
}

std::vector<std::string> HostState::sqlEntries() const {
  std::lock_guard lock(mutex_);
  return sqlEntries_;
}

void HostState::recordMessageBox(std::string text) {
  std::lock_guard lock(mutex_);
  // Flushed at once so the echoed line is not held in the stream's buffer behind later output.
  if (echoMessageBoxes_ != nullptr) {
    std::fprintf(echoMessageBoxes_, "message box: %s\n", text.c_str());
    std::fflush(echoMessageBoxes_);
  }
  messageBoxes_.push_back(std::move(text));
}

std::vector<std::string> HostState::messageBoxes() const {
  std::lock_guard lock(mutex_);
  return messageBoxes_;
}

void HostState::setEchoMessageBoxes(std::FILE *echo) {
  std::lock_guard lock(mutex_);
  echoMessageBoxes_ = echo;
}

} // namespace fmhost
