/*
 * Describes the recording that several history files make when joined, first as labelled lines
 * from SummariseMerge. For a shape that is not plain, CountMergedRows then goes through the same
 * inputs again and PrintWrites reports its count. A failure of either step puts its message on err
 * and returns false.
 */
#include "Merge.h"

#include "Console.h"
#include "DateTime.h"
#include "InfoStatistics.h"
#include "MergedConversion.h"
#include "Messages.h"
#include "Printing.h"
#include "ShapeReport.h"
#include "base/Translation.h"


namespace cli {

using namespace conversion;

bool PrintMergeInfo(const TArguments& arguments, std::FILE* out, std::FILE* err) {
    const TTableShape& shape = arguments.Shaping.Shape;
    const TResult<TMergeSummary> summarised = SummariseMerge(arguments.Inputs, shape);
    if (!summarised) {
        Print(err, "%s\n", FixedText(summarised.Fault()).c_str());
        return false;
    }
    const TMergeSummary& summary = *summarised;
    // The number of files is passed twice: once to choose between singular and plural, once to
    // fill in the %d.
    std::string text = TrN("One recording joined from %d history file, in time order",
                           "One recording joined from %d history files, in time order", summary.Inputs.size(),
                           summary.Inputs.size()) +
                       "\n";
    for (const std::string& input : summary.Inputs) text += InfoLine(TInfoLabel::File, "<" + input + ">");
    text += InfoLine(TInfoLabel::Channels, std::to_string(summary.Channels.size()));
    text += InfoLine(TInfoLabel::Records, std::to_string(summary.Records));
    // Without records there is no first or last time to show, so both lines are left out.
    if (summary.Records > 0) {
        text += InfoLine(TInfoLabel::First, FormatRecTime(summary.FirstMs));
        text += InfoLine(TInfoLabel::Last, FormatRecTime(summary.LastMs));
    }
    for (const std::string& note : summary.Notes) text += InfoLine(TInfoLabel::Note, note);
    Print(out, "%s", text.c_str());
    if (shape.IsPlain()) return true;
    // The files were joined once already: the count joins them as well.
    const TResult<TTableCount> count = CountMergedRows(arguments.Inputs, shape);
    // The summary is already printed by now, so out keeps it even when false is returned.
    if (!count) {
        Print(err, "%s\n", FixedText(count.Fault()).c_str());
        return false;
    }
    PrintWrites(*count, shape, out);
    return true;
}

}  // namespace cli
