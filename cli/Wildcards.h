// The names on the command line with their wildcards expanded, as Windows
// programs do themselves: cmd hands "*.HIS" over as it is. (POSIX shells
// expand them before the program starts.)
#pragma once

#include "base/Fault.h"

#include <string>
#include <vector>

namespace cli {

// `names` with each that holds "*" or "?" replaced by the names that match
// it (host::NamesMatching), sorted by name as the file system compares
// names (on Windows: in any case); a name that is there as it is written
// stays as it is. The fault names a pattern that matches nothing.
conversion::TResult<std::vector<std::string>> ExpandWildcards(const std::vector<std::string>& names);

}  // namespace cli
