// The command line replaces only what is a dBase table: a recording or any
// other file that happens to bear the table's name is left alone.
#pragma once

#include "host/Host.h"

#include <string>

namespace cli {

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

// True when `path` ends in ".HIS", in any case: a history file's name.
bool HasHistoryExtension(const std::string& path);

}  // namespace cli
