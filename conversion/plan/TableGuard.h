// What a run may replace: only what is a table, so that a recording or any
// other file that happens to bear a table's name (the one chosen, a part's,
// a table named after its history file) is left alone. The plan of a run
// asks before anything is written, the run again in the folder's lock just
// before a table takes the place of the file there.
#pragma once

#include "TableShape.h"
#include "base/Fault.h"
#include "host/Host.h"

#include <cstdint>
#include <string>

namespace conversion {

// Done when the file `existing` may be replaced by a table: its first bytes
// are those of a dBase III table (version 0x03 and a header whose lengths
// agree with the file's size), or of CSV text whose header row begins with
// "Rec Time" or "REC_TIME", as his2dbf writes it, or of a workbook that
// his2dbf wrote (conversion::IsOwnWorkbook). Otherwise why not. Asked again
// just before a table takes its place (TConversionReport's MayReplace), so
// that a file put there during the run stays too.
TDone IsTable(const host::TInputFile& existing);

// Done when `path` may be replaced by a table: it names nothing or a table.
// Otherwise why not, as the end of a sentence that names it ("is there and
// is not a dBase table"). Anything else that is there (a folder too), and a
// file that cannot be read, is not to be replaced by his2dbf.
TDone MayBeReplacedByTable(const std::string& path);

// The failure printed for a `table` that is not replaced, and why not
// (from MayBeReplacedByTable).
std::string NotReplacedMessage(const std::string& table, const std::string& why);

// Done when no part of the split table `tablePath` (parts 1 to `parts`) is
// in the way; otherwise the message NotReplacedMessage gives for the first
// that is. A part that is the history file itself is left to the run,
// which refuses it.
TDone PartsMayBeReplaced(const std::string& historyPath, const std::string& tablePath, std::uint64_t parts);

}  // namespace conversion
