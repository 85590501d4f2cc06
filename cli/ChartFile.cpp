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

std::string ChartInTheWay(const TChartRequest& request) {
    return conversion::ChartInTheWay(request.History, request.Chart, request.Table);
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
    const std::string clash = ChartInTheWay(request);
    if (clash.empty()) return true;
    Refuse(ChartErrorMessage(request.Chart, clash));
    return false;
}

TChartResult DrawChartFile(const TChartRequest& request) {
    if (!ChartMayBeWritten(request)) return TChartResult::Failed;
    auto read = ReadHisFile(request.History);
    if (const auto* fault = std::get_if<THisFault>(&read))
        return Refuse(HistoryFileMessage(request.History, fault->Detail));
    const THisData& data = std::get<THisData>(read);
    const std::string name = request.History.substr(host::FolderOf(request.History).size());
    const auto selected = request.Select ? request.Select(data) : WholeRecording(data);
    if (const auto* fault = std::get_if<THisFault>(&selected))
        return Refuse(HistoryFileMessage(request.History, fault->Detail));
    const auto drawn = DrawChart(data, std::get<TRecordSelection>(selected), request.Width, name);
    if (const auto* fault = std::get_if<THisFault>(&drawn))
        return Refuse(HistoryFileMessage(request.History, fault->Detail));
    TConversionReport waiting;
    waiting.StopRequested = [] { return host::StopSignal() != 0; };
    waiting.ShowWaiting = [](const std::string& text) {
        if (!text.empty()) Print(stderr, "%s\n", text.c_str());
    };
    const TChartPlacement placed = PutChartInPlace(request.Chart, std::get<std::string>(drawn), waiting);
    const std::string& failed = placed.Failure;
    if (placed.Stopped) {
        Print(stderr, "%s\n", StoppedLine(request.Chart).c_str());
        return TChartResult::Stopped;
    }
    if (!failed.empty()) return Refuse(ChartErrorMessage(request.Chart, failed));
    if (!request.Quiet) Print(stdout, "%s\n", ChartWrittenMessage(request.Chart).c_str());
    std::fflush(stdout);
    return TChartResult::Drawn;
}

}  // namespace cli
