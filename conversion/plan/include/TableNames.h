// The names of the tables a conversion writes when the user names only a
// folder or a format: a table named after its history file, ".csv" for CSV
// text, and the clashes between names that would make two tables one or
// mislead the programs that open a table by its extension.
#pragma once

#include "TableShape.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace conversion {

// The table beside `historyPath`, or in `folder` when it is not empty, named
// after the history file with its extension replaced by ".dbf".
std::string TablePathFor(const std::string& historyPath, const std::string& folder);

// The extension of a format's files, without the dot: "dbf", "csv", "xlsx".
const char* TableExtension(TTableFormat format);

// The name for the shape: ".csv" or ".xlsx" in place of ".dbf" for CSV text
// or a workbook.
std::string TablePathInFormat(const std::string& tablePath, const TTableShape& shape);

// The format whose extension `tablePath` has, in any case; nothing for any
// other extension, or none, which goes with every format.
std::optional<TTableFormat> FormatNamedBy(const std::string& tablePath);
// True when `tablePath`'s extension names another format than the shape's
// (".dbf" for CSV text, ".csv" for a dBase table ...), which the programs
// that open it go by.
bool NamedForTheOtherFormat(const std::string& tablePath, const TTableShape& shape);
// `tablePath` with its extension made the shape's.
std::string NamedForTheFormat(const std::string& tablePath, const TTableShape& shape);

// For each table of a batch, the index of the first table of the same name
// (as the file system compares names), or its own when none comes before:
// two history files of one name (d1/x.HIS, d2/x.HIS), or one listed twice,
// would write one table.
std::vector<std::size_t> FirstWithTheSameTable(const std::vector<std::string>& tables);

}  // namespace conversion
