// Several history files made into one table, as his2dbf --merge does: the
// table's save dialog, the records joined in time order with the table
// options, and the notes of the join in the message at the end.
#include "MainForm.h"

#include "MergedConversion.h"
#include "TableGuard.h"
#include "TableNames.h"

namespace window {

void TMainFormSteps::ConvertIntoOne(const std::vector<std::string>& historyPaths) {
    if (!AskTableName()) return;
    const std::string& table = SaveDialog_DBF.FileName;
    const conversion::TTableShape& shape = ChosenShape;
    const bool split = shape.SplitRows > 0;
    // The guards of one file's table: a name for the other format, and what
    // is there in place of the table or its parts, unless it is a table.
    if (const auto named = conversion::FormatNamedBy(table); named && *named != shape.Format)
        return ShowMessage(FormatClashMessage(table, *named, shape.Format, conversion::NamedForTheFormat(table, shape)));
    if (!split)
        if (const conversion::TDone may = conversion::MayBeReplacedByTable(table); !may)
            return ShowMessage(conversion::NotReplacedMessage(table, may.Fault().Cause));
    Face.PaintNow();
    RunWithOptions(
        historyPaths.front(), table,
        [&](const conversion::TConversionReport& report) {
            return conversion::RunMergedConversion(historyPaths, table, shape, report);
        },
        {});
}

}  // namespace window
