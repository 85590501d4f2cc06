// The command line replaces only what is a dBase table: a recording or any
// other file that happens to bear the table's name is left alone.
#pragma once

#include <string>

namespace cli {

// True when `path` names nothing, or a file whose first bytes are those of
// a dBase III table: version 0x03 and a header whose lengths agree with the
// file's size; or CSV text whose header row begins with "Rec Time" or
// "REC_TIME", as his2dbf writes it. Anything else that is there (a folder
// too) is not to be replaced by his2dbf.
bool MayBeReplacedByTable(const std::string& path);

// The failure printed for a `table` that is not replaced.
std::string NotATableMessage(const std::string& table);

// True when `path` ends in ".HIS", in any case: a history file's name.
bool HasHistoryExtension(const std::string& path);

}  // namespace cli
