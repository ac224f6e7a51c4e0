/*
 * Runs each statement of a query in turn on the host's SQLite database and appends the rows of all
 * of them into one text, using the tail pointer from sqlite3_prepare_v2 to step through a query
 * holding several statements. Each statement is bound from the same parameter list and stepped to
 * its end; a failing prepare or step throws CalcError with SQLite's message.
 */
#include "calc/sql_runner.h"

#include <sqlite3.h>

#include <memory>

#include "app/host_state.h"
#include "calc/calc_error.h"
#include "objects/error_codes.h"
#include "objects/number_text.h"
#include "objects/utf.h"

namespace fmhost {

namespace {

// NULL gives empty text, a float goes through formatNumber, a blob shows as "?", and integers and
// texts take SQLite's UTF-8 text form.
std::u16string columnText(sqlite3_stmt *statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
  case SQLITE_NULL: return {};
  case SQLITE_FLOAT: return utf8ToUtf16(formatNumber(sqlite3_column_double(statement, column)));
  case SQLITE_BLOB: return u"?";
  default: {
    // The text is fetched before the byte count so that the count refers to the UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text == nullptr ? std::u16string() : utf8ToUtf16(std::string_view(text, static_cast<size_t>(size)));
  }
  }
}

// Lets unique_ptr finalize the statement on every way out, thrown errors included.
struct StatementCloser {
  void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

} // namespace

Text runSql(std::string_view query, char16_t columnSeparator, char16_t rowSeparator,
            const std::vector<std::u16string> &parameters) {
  sqlite3 *database = HostState::instance().database();
  if (database == nullptr) throw CalcError{error::kSql, "no database"};
  std::u16string out;
  bool firstRow = true;
  const char *rest = query.data();
  const char *const end = query.data() + query.size();
  while (rest < end) {
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(database, rest, static_cast<int>(end - rest), &raw, &tail) != SQLITE_OK)
      throw CalcError{error::kSql, sqlite3_errmsg(database)};
    std::unique_ptr<sqlite3_stmt, StatementCloser> statement(raw);
    rest = tail;
    // Prepare succeeds with a null statement when only white space or a comment remains.
    if (!statement) continue; // only white space or a comment was left
    const int places = sqlite3_bind_parameter_count(statement.get());
    // Each statement numbers its places from 1 again; places beyond the parameters stay unbound,
    // and extra parameters are ignored. SQLITE_TRANSIENT has SQLite copy each value.
    for (int place = 1; place <= places && static_cast<size_t>(place) <= parameters.size(); ++place) {
      const std::u16string &value = parameters[static_cast<size_t>(place - 1)];
      sqlite3_bind_text16(statement.get(), place, value.data(),
                          static_cast<int>(value.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
      // firstRow spans all statements, so rows of a later statement join earlier ones with the row
      // separator and nothing trails the last row.
      if (!firstRow) out += rowSeparator;
      firstRow = false;
      const int columns = sqlite3_column_count(statement.get());
      for (int column = 0; column < columns; ++column) {
        if (column > 0) out += columnSeparator;
        out += columnText(statement.get(), column);
      }
    }
    if (step != SQLITE_DONE) throw CalcError{error::kSql, sqlite3_errmsg(database)};
  }
  return Text(std::move(out));
}

} // namespace fmhost
