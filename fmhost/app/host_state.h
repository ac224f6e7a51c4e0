// The state of the FileMaker application the stand-in plays: the external
// functions plug-ins registered, the answers to Get(...), the fields of the
// open file, the SQLite database standing in for that file, and the message
// boxes plug-ins showed. One per process, like the application.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fm_plugin.h"
#include "objects/data_value.h"
#include "objects/quad_char.h"

struct sqlite3;

namespace fmhost {

struct RegisteredFunction {
  QuadChar pluginId;
  int16_t functionId = 0;
  std::string name;
  std::string prototype;
  int32_t minArgs = 0;
  int32_t maxArgs = 0; // -1: no limit
  uint32_t flags = 0;
  FMExtFunctionProc callback = nullptr;
};

struct Field {
  Data value;
  std::string typeName; // Text, Number, Date, Time, Timestamp, Container
};

class HostState {
public:
  static HostState &instance();

  // Back to a freshly started application: no functions, default Get
  // answers, no fields, an empty database, no message boxes, no SQL entries
  // recorded, no call failures planned and no record violations kept.
  void reset();

  int16_t registerFunction(RegisteredFunction function);
  int16_t unregisterFunction(QuadChar pluginId, int16_t functionId);
  std::vector<RegisteredFunction> functions() const;
  // By name, without regard to case; the latest registration wins.
  std::optional<RegisteredFunction> findFunction(std::string_view name) const;

  void setGetValue(std::string name, std::string value);
  std::optional<std::string> getValue(std::string_view name) const;

  void setField(std::string name, Field field);
  std::optional<Field> field(std::string_view name) const;

  // The database opens in memory on first use unless a file was given.
  sqlite3 *database();
  bool openDatabase(const std::string &path, std::string &error);

  // Which SQL entry of the library ran each query, oldest first.
  void recordSqlEntry(std::string entry);
  std::vector<std::string> sqlEntries() const;

  void recordMessageBox(std::string text);
  std::vector<std::string> messageBoxes() const;
  // Message boxes are also printed to `echo` when it is not null.
  void setEchoMessageBoxes(std::FILE *echo);

  ~HostState();

private:
  HostState();
  void closeDatabase();

  mutable std::mutex mutex_;
  std::vector<RegisteredFunction> functions_;
  std::map<std::string, std::string, std::less<>> getValues_;
  std::map<std::string, Field, std::less<>> fields_;
  sqlite3 *database_ = nullptr;
  std::vector<std::string> messageBoxes_;
  std::vector<std::string> sqlEntries_;
  std::FILE *echoMessageBoxes_ = nullptr;
};

std::string lowerAscii(std::string_view text);

} // namespace fmhost
