// The Markdown page users look functions up in (docs/reference.md).
#pragma once

#include <string>

#include "catalogue.h"

namespace reference {

std::string referencePage(const Catalogue &catalogue);

// The example as a shell command line, as a user types it from the
// repository's folder: scripts/quillet, the options, each calculation quoted.
std::string exampleCommand(const Example &example, bool wrapLongLines);

} // namespace reference
