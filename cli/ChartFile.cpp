#include "ChartFile.h"

#include "Chart.h"
#include "ChartOutput.h"
#include "Console.h"
#include "Conversion.h"
#include "HisFile.h"
#include "Messages.h"
#include "Notes.h"
#include "host/Host.h"
#include "StopSignals.h"
#include "host/Translation.h"

#include <cstdio>

namespace cli {

using namespace conversion;

namespace {

TChartResult Refuse(const std::string& message) {
    Print(stderr, "%s\n", message.c_str());
    return TChartResult::Failed;
}

}  // namespace

TDone ChartPathIsFree(const TChartRequest& request) {
    return conversion::ChartPathIsFree(request.History, request.Chart, request.Table);
}

TChartRequest ChartRequestFor(const TArguments& parsed) {
    TChartRequest request;
    request.History = parsed.Inputs.front();
    request.Chart = parsed.View.Chart;
    request.Width = parsed.View.ChartWidth;
    request.Quiet = parsed.Quiet;
    // No table without OUT.dbf or -o DIR: the chart is drawn alone.
    if (!parsed.Output.empty() || !parsed.OutputFolder.empty()) request.Table = TableOf(parsed, request.History);
    const TTableShape& shape = parsed.Shaping.Shape;
    // The time range and the channels shape the chart as they shape the table.
    if (shape.HasFrom || shape.HasTo || !shape.Channels.empty())
        request.Select = [shape](const THisData& data) { return ShapedSelection(data, shape); };
    return request;
}

bool ChartMayBeWritten(const TChartRequest& request) {
    const TDone clear = ChartPathIsFree(request);
    if (clear) return true;
    Refuse(ChartErrorMessage(request.Chart, clear.Fault().Cause));
    return false;
}

TChartResult DrawChartFile(const TChartRequest& request) {
    if (!ChartMayBeWritten(request)) return TChartResult::Failed;
    auto read = ReadHisFile(request.History);
    if (!read) return Refuse(HistoryFileMessage(request.History, read.Fault().Cause));
    const THisData& data = *read;
    const std::string name = request.History.substr(host::FolderOf(request.History).size());
    const auto selected = request.Select ? request.Select(data) : WholeRecording(data);
    if (!selected) return Refuse(HistoryFileMessage(request.History, selected.Fault().Cause));
    const auto drawn = DrawChart(data, *selected, request.Width, name);
    if (!drawn) return Refuse(HistoryFileMessage(request.History, drawn.Fault().Cause));
    TConversionReport waiting;
    waiting.StopRequested = [] { return host::StopSignal() != 0; };
    waiting.ShowWaiting = [](const std::string& text) {
        if (!text.empty()) Print(stderr, "%s\n", text.c_str());
    };
    const TResult<TChartPlacing> placed = PutChartInPlace(request.Chart, *drawn, waiting);
    if (!placed) return Refuse(ChartErrorMessage(request.Chart, placed.Fault().Cause));
    if (*placed == TChartPlacing::Stopped) {
        Print(stderr, "%s\n", StoppedLine(request.Chart).c_str());
        return TChartResult::Stopped;
    }
    if (!request.Quiet) Print(stdout, "%s\n", ChartWrittenMessage(request.Chart).c_str());
    std::fflush(stdout);
    return TChartResult::Drawn;
}

}  // namespace cli
