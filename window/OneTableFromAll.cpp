// Several history files made into one table, as his2dbf --merge does: the
// table's save dialog, the records joined in time order with the table
// options, and the notes of the join in the message at the end.
#include "MainForm.h"

#include "MergedConversion.h"
#include "ShapedConversion.h"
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
    // The run joins the files once and tells what it will write.
    std::optional<conversion::TShapedCount> counted;
    conversion::TConversionReport report = CountingReport(RunReport(), historyPaths.front(), table, counted);
    report.MayReplace = conversion::IsTable;
    std::string message, cause;
    report.ShowMessage = [&message](const std::string& text) { message = text; };
    report.ShowCause = [&cause](const std::string& text) { cause = text; };
    std::vector<std::string> notes;
    report.ShowNote = [&notes](const std::string& text) { notes.push_back(text); };
    conversion::TConversionOutcome outcome;
    {
        const TRunning running(IsRunning);
        const bool noted = !shape.IsPlain();
        if (noted) Face.ShowOptionsNote({});
        outcome = conversion::RunMergedConversion(historyPaths, table, shape, report);
        if (noted) Face.ShowOptionsNote(AppliedOptionsLine(shape));
    }
    if (outcome == conversion::TConversionOutcome::Stopped) return;
    if (outcome != conversion::TConversionOutcome::Converted) {
        if (!cause.empty()) message += "\n" + cause;
        return ShowMessage(message);
    }
    for (const std::string& note : notes) message += "\n" + note;
    if (!shape.IsPlain()) message += "\n\n" + AppliedOptionsLine(shape);
    ShowMessage(message);
    if (counted) WarnOfLongTable(split ? conversion::TablePartPath(table, 1) : table, counted->LargestTable);
}

}  // namespace window
