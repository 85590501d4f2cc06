/*
 * Runs --merge in its two forms. ConvertMerged hands the joining to ConvertOne as a TRunner and
 * turns the result into an exit status, or returns a stop signal's when one came. PrintMergeInfo
 * joins the history files for their figures and prints these, then joins them a second time to
 * count the rows when the shape is not plain.
 */
#include "Merge.h"

#include "Batch.h"
#include "Console.h"
#include "DateTime.h"
#include "ExitStatus.h"
#include "InfoStatistics.h"
#include "MergedConversion.h"
#include "Printing.h"
#include "ShapeReport.h"
#include "StopSignals.h"
#include "host/Host.h"
#include "host/Translation.h"

#include <algorithm>

namespace cli {

using namespace conversion;

namespace {

int ConvertJoined(const TArguments& arguments) {
    const std::vector<std::string>& inputs = arguments.Inputs;
    const TTableShape& shape = arguments.Shaping.Shape;
    // The table may not take the place of one of the files it is made of:
    // the run refuses that one by name.
    const auto same = std::find_if(inputs.begin(), inputs.end(),
                                   [&](const std::string& input) { return host::IsSameFile(input, arguments.Output); });
    // ConvertOne takes one history file, so one input stands for them all: the one that is the
    // output file, if there is one, otherwise the first. front() needs at least one input.
    const std::string& named = same != inputs.end() ? *same : inputs.front();
    // `history` serves the report alone; the files joined are all of `inputs`.
    const TRunner run = [&](const std::string& history, const std::string& table, const TConversionReport& report) {
        // The run tells what it will write once it has joined the files.
        return RunMergedConversion(inputs, table, shape, NotedReport(report, history, table, shape));
    };
    const TFileResult result =
        ConvertOne(named, arguments.Output, arguments.Quiet, false, stdout, stderr, run, shape.SplitRows > 0);
    return result == TFileResult::Converted ? ExitConverted : ExitFailed;
}

}  // namespace

int ConvertMerged(const TArguments& arguments) {
    host::CatchStopSignals();
    const int status = ConvertJoined(arguments);
    // A signal outranks the result: its status is returned even when the table was converted.
    if (host::StopSignal() == 0) return status;
    host::StopHandled();
    return host::StopExitStatus();
}

bool PrintMergeInfo(const TArguments& arguments, std::FILE* out, std::FILE* err) {
    const TTableShape& shape = arguments.Shaping.Shape;
    const TResult<TMergeSummary> summarised = SummariseMerge(arguments.Inputs, shape);
    if (!summarised) {
        Print(err, "%s\n", summarised.Fault().Cause.c_str());
        return false;
    }
    const TMergeSummary& summary = *summarised;
    std::string text = TrN("One recording joined from %d history file, in time order",
                           "One recording joined from %d history files, in time order", summary.Inputs.size(),
                           summary.Inputs.size()) +
                       "\n";
    for (const std::string& input : summary.Inputs) text += InfoLine(TInfoLabel::File, "<" + input + ">");
    text += InfoLine(TInfoLabel::Channels, std::to_string(summary.Channels.size()));
    text += InfoLine(TInfoLabel::Records, std::to_string(summary.Records));
    // Without records there is no first or last time to show.
    if (summary.Records > 0) {
        text += InfoLine(TInfoLabel::First, FormatRecTime(summary.FirstMs));
        text += InfoLine(TInfoLabel::Last, FormatRecTime(summary.LastMs));
    }
    for (const std::string& note : summary.Notes) text += InfoLine(TInfoLabel::Note, note);
    Print(out, "%s", text.c_str());
    if (shape.IsPlain()) return true;
    // The files were joined once already: the count joins them as well.
    const TResult<TShapedCount> count = CountMergedRows(arguments.Inputs, shape);
    // By now the summary is on `out`; a failed count adds its message on `err` and makes the
    // result false.
    if (!count) {
        Print(err, "%s\n", count.Fault().Cause.c_str());
        return false;
    }
    PrintWrites(*count, shape, out);
    return true;
}

}  // namespace cli
