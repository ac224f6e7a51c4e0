// Runs SQL on the SQLite database that stands in for the open FileMaker file
// and renders the rows the way FileMaker's ExecuteSQL does: columns joined
// with one separator, rows with another, no separator after the last row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "objects/text.h"

namespace fmhost {

// Throws CalcError (SQL error code) when the query fails. The parameters fill
// the statements' "?" places in order.
Text runSql(std::string_view query, char16_t columnSeparator, char16_t rowSeparator,
            const std::vector<std::u16string> &parameters = {});

} // namespace fmhost
