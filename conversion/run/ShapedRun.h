// The steps a shaped conversion shares with a conversion of a recording
// joined from several history files: counting its tables, and composing
// and writing them through temporary files put in place together.
#pragma once

#include "Conversion.h"
#include "ShapedComposer.h"
#include "ShapedConversion.h"
#include "ShapedRows.h"
#include "ShapedTable.h"
#include "ShapedWorkbook.h"

#include <functional>
#include <string>
#include <vector>

namespace conversion {

// The name of the recording in `historyPath`: its file's name without
// the folder and the extension.
std::string RecordingName(const std::string& historyPath);

// The rows and tables of `count`, from the rows `plan` makes.
void CountTables(const TRowPlan& plan, const TTableShape& shape, TShapedCount& count);

// Composes the rows of `composer` and writes them into the tables of
// `count`, then puts them in place; none may take the place of one of
// `historyPaths`. `whyChanged`, asked once all are composed, gives the
// failure to show when a history file changed meanwhile, or empty. A table
// that is a workbook is written as `books` (which it then needs).
TConversionOutcome WriteShapedTables(const std::vector<std::string>& historyPaths, const std::string& tablePath,
                                     const TTableShape& shape, const TShapedTable& table, const TShapedCount& count,
                                     const TShapedComposer& composer, const TConversionReport& report,
                                     const std::function<std::string()>& whyChanged,
                                     const TShapedWorkbooks* books = nullptr);

}  // namespace conversion
