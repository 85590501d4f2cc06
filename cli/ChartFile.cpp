/*
 * Draws the chart a request describes, from one recording or from several joined, and puts it in
 * place as an SVG file. ChartRequestFor builds the request from the parsed arguments, and
 * DrawChartFile carries it out: check the path, draw the text in memory, then place the file. A
 * filled Joined list selects the joined way throughout. Failures are printed here, so a caller
 * needs only the returned result.
 */
#include "ChartFile.h"

#include "Chart.h"
#include "ChartOutput.h"
#include "Console.h"
#include "Conversion.h"
#include "HisFile.h"
#include "MergedChart.h"
#include "Messages.h"
#include "Notes.h"
#include "host/Host.h"
#include "StopSignals.h"
#include "host/Translation.h"

#include <cstdio>

namespace cli {

using namespace conversion;

namespace {

// Returns Failed so that a caller can print and leave in one statement.
TChartResult Refuse(const std::string& message) {
    Print(stderr, "%s\n", message.c_str());
    return TChartResult::Failed;
}

}  // namespace

TDone ChartPathIsFree(const TChartRequest& request) {
    // The conversion:: prefix is needed: within cli the plain name finds this one-argument
    // function, which hides the other.
    if (request.Joined.empty()) return conversion::ChartPathIsFree(request.History, request.Chart, request.Table);
    // The input the chart would replace is named as such, not as a file
    // that is not a chart.
    for (const std::string& history : request.Joined)
        if (history == request.Chart || host::IsSameFile(history, request.Chart))
            return conversion::ChartPathIsFree(history, request.Chart, request.Table);
    // The chart must be clear of each input, so the first fault ends the search.
    for (const std::string& history : request.Joined)
        if (TDone clear = conversion::ChartPathIsFree(history, request.Chart, request.Table); !clear) return clear;
    return {};
}

TChartRequest ChartRequestFor(const TArguments& parsed) {
    TChartRequest request;
    // Needs at least one input; front() on an empty list is undefined. Parsing ensures one except
    // for --help and --version.
    request.History = parsed.Inputs.front();
    request.Chart = parsed.View.Chart;
    request.Width = parsed.View.ChartWidth;
    request.Quiet = parsed.Quiet;
    // No table without OUT.dbf or -o DIR: the chart is drawn alone.
    const TTableShape& shape = parsed.Shaping.Shape;
    if (parsed.Merge) {
        request.Joined = parsed.Inputs;
        request.Shape = shape;
        request.Table = parsed.Output;
        return request;
    }
    if (!parsed.Output.empty() || !parsed.OutputFolder.empty()) request.Table = TableOf(parsed, request.History);
    // The time range and the channels shape the chart as they shape the table.
    request.Select = [shape](const THisData& data) { return SelectionOf(data, shape); };
    return request;
}

// Prints the reason itself when the answer is no; the caller should not report it again.
bool ChartMayBeWritten(const TChartRequest& request) {
    const TDone clear = ChartPathIsFree(request);
    if (clear) return true;
    Refuse(ChartErrorMessage(request.Chart, clear.Fault().Cause));
    return false;
}

namespace {

// The chart's SVG text, or the message why there is none.
TResult<std::string> DrawOne(const TChartRequest& request) {
    auto read = ReadHisFile(request.History);
    if (!read) return TFault(HistoryFileMessage(request.History, read.Fault().Cause));
    // `data` refers into `read`, which must therefore live until the chart is drawn.
    const THisData& data = *read;
    const std::string name = request.History.substr(host::FolderOf(request.History).size());
    // A request without Select draws the whole recording.
    const auto selected = request.Select ? request.Select(data) : WholeRecording(data);
    if (!selected) return TFault(HistoryFileMessage(request.History, selected.Fault().Cause));
    auto drawn = DrawChart(data, *selected, request.Width, name);
    if (!drawn) return TFault(HistoryFileMessage(request.History, drawn.Fault().Cause));
    return std::move(*drawn);
}

TResult<std::string> DrawJoined(const TChartRequest& request) {
    const TResult<TMergedChart> merged = MergedChartOf(request.Joined, request.Shape, request.Width);
    // Passed on as it is, without a history file's name put before it as DrawOne does.
    if (!merged) return merged.Fault();
    // Beside a table the join's notes are told with the table's.
    if (request.Table.empty())
        for (const std::string& note : merged->Summary.Notes) Print(stderr, "%s\n", NoteLine(note).c_str());
    return ChartSvg(merged->Chart);
}

}  // namespace

TChartResult DrawChartFile(const TChartRequest& request) {
    // Checked before any input is read, so a path that cannot be used costs no drawing.
    if (!ChartMayBeWritten(request)) return TChartResult::Failed;
    const TResult<std::string> drawn = request.Joined.empty() ? DrawOne(request) : DrawJoined(request);
    // The drawing faults already hold the full message in Cause, so it is printed bare; the
    // placing fault below still needs the chart's name added.
    if (!drawn) return Refuse(drawn.Fault().Cause);
    TConversionReport waiting;
    waiting.StopRequested = [] { return host::StopSignal() != 0; };
    waiting.ShowWaiting = [](const std::string& text) {
        if (!text.empty()) Print(stderr, "%s\n", text.c_str());
    };
    const TResult<TChartPlacing> placed = PutChartInPlace(request.Chart, *drawn, waiting);
    if (!placed) return Refuse(ChartErrorMessage(request.Chart, placed.Fault().Cause));
    // A stop arrives as a value, not a fault, so it passes the test above and needs its own, or it
    // would be reported as a chart written.
    if (*placed == TChartPlacing::Stopped) {
        Print(stderr, "%s\n", StoppedLine(request.Chart).c_str());
        return TChartResult::Stopped;
    }
    if (!request.Quiet) Print(stdout, "%s\n", ChartWrittenMessage(request.Chart).c_str());
    // Standard output may be buffered when it goes to a file or pipe; flushing hands the message
    // over now.
    std::fflush(stdout);
    return TChartResult::Drawn;
}

}  // namespace cli
