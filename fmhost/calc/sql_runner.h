// Runs SQL on the SQLite database that stands in for the open FileMaker file
// and renders the rows the way FileMaker's ExecuteSQL does: columns joined
// with one separator, rows with another, no separator after the last row.
#pragma once

#include <string_view>

#include "objects/text.h"

namespace fmhost {

// Throws CalcError (SQL error code) when the query fails.
Text runSql(std::string_view query, char16_t columnSeparator, char16_t rowSeparator);

} // namespace fmhost
