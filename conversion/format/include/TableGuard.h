// What a conversion may replace beyond the plain window's chosen table: only
// what is a table, so that a recording or any other file that happens to
// bear a table's name (a part's, a table named after its history file) is
// left alone. The command line guards every table so, the window the parts
// of a split table and the tables of several files.
#pragma once

#include "TableShape.h"
#include "host/Host.h"

#include <cstdint>
#include <string>

namespace conversion {

// Why the file `existing` is not to be replaced by a table; empty when its
// first bytes are those of a dBase III table (version 0x03 and a header
// whose lengths agree with the file's size), or of CSV text whose header
// row begins with "Rec Time" or "REC_TIME", as his2dbf writes it, or of a
// workbook that his2dbf wrote (conversion::IsOwnWorkbook). Asked
// again just before a table takes its place (TConversionReport's
// WhyNotReplaced), so that a file put there during the run stays too.
std::string WhyNotATable(const host::TInputFile& existing);

// Why `path` is not to be replaced by a table, as the start of a sentence
// that names it ("is there and is not a dBase table"); empty when it names
// nothing or a table. Anything else that is there (a folder too), and a
// file that cannot be read, is not to be replaced by his2dbf.
std::string WhyNotReplacedByTable(const std::string& path);

// The failure printed for a `table` that is not replaced, and why not
// (from WhyNotReplacedByTable).
std::string NotReplacedMessage(const std::string& table, const std::string& why);

// Why a part of the split table `tablePath` (parts 1 to `parts`) is not to
// be replaced, as the message NotReplacedMessage gives; empty when none is
// in the way. A part that is the history file itself is left to the run,
// which refuses it.
std::string PartInTheWay(const std::string& historyPath, const std::string& tablePath, std::uint64_t parts);

// True when `path` ends in ".HIS", in any case: a history file's name.
bool HasHistoryExtension(const std::string& path);

}  // namespace conversion
