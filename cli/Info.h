// his2dbf --info: what a history file's header and channel table say, and
// what its readings hold.
#pragma once

#include <cstdio>
#include <string>

namespace cli {

// Prints the description to `out`, as text or as one JSON object; false,
// with the message on `err`, when the file cannot be read or conversion
// would refuse it. The text then still describes what it can of a file
// that was read; the JSON object is {"file":…,"error":…} for every cause.
bool PrintHistoryInfo(const std::string& path, std::FILE* out, std::FILE* err, bool json = false);

}  // namespace cli
