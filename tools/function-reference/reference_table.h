// What the console is built with: the catalogue as C++ source, and the
// listing `quillet-console --info` prints for the plug-in's functions.
#pragma once

#include <string>

#include "catalogue.h"

namespace reference {

// Defines fmhost::functionReferences() (declared in console/function_reference.h).
std::string referenceTableSource(const Catalogue &catalogue);

// One line a plug-in function, "prototype min..max" (max "*" when open),
// sorted by name as the console lists them.
std::string infoListing(const Catalogue &catalogue);

} // namespace reference
