#include "ChartFile.h"

#include "Chart.h"
#include "Console.h"
#include "Conversion.h"
#include "HisFile.h"
#include "Messages.h"
#include "host/Host.h"
#include "StopSignals.h"

#include <cstdio>

namespace cli {

using namespace conversion;

namespace {

TChartResult Refuse(const std::string& message) {
    Print(stderr, "%s\n", message.c_str());
    return TChartResult::Failed;
}

// An SVG picture is XML text: after a byte-order mark and white space, an
// XML declaration or the <svg> element itself.
bool IsChart(const host::TInputFile& file) {
    char head[64];
    const std::int64_t read = file.ReadAt(0, head, sizeof head);
    if (read <= 0) return false;
    std::string text(head, static_cast<std::size_t>(read));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    return text.rfind("<?xml", 0) == 0 || text.rfind("<svg", 0) == 0;
}

constexpr const char* Stopped = "stopped";

// Puts `svg` in place of `chartPath` the way a table is put in place: a
// temporary file in its folder, forced to disk, renamed over it. Empty when
// done; otherwise why not, or Stopped when a stop signal came first.
std::string PutChartInPlace(const std::string& chartPath, const std::string& svg) {
    host::TTemporaryTables temporary;
    TConversionReport waiting;
    waiting.StopRequested = [] { return host::StopSignal() != 0; };
    waiting.ShowWaiting = [](const std::string& text) {
        if (!text.empty()) Print(stderr, "%s\n", text.c_str());
    };
    if (const host::TIoStatus created = CreateTemporaryTable(temporary, host::FolderOf(chartPath), waiting); !created.Ok)
        return temporary.GaveUp() ? Stopped
                                  : TemporaryCause("creating", temporary.Where(), temporary.IsUnnamed(), created.Reason);
    host::TOutputFile& file = temporary.File();
    host::TIoStatus written = file.Write(svg.data(), svg.size());
    if (written.Ok) written = file.Sync();
    if (const host::TIoStatus closed = file.Close(); written.Ok) written = closed;
    if (!written.Ok) return TemporaryCause(file.FailedStep(), temporary.Where(), temporary.IsUnnamed(), written.Reason);
    // The last moment a stop may still leave the chart that is there as it was.
    if (host::StopSignal() != 0) return Stopped;
    // Only a chart is replaced, however long the chart took to draw.
    const auto whyNotAChart = [](const host::TInputFile& existing) {
        return IsChart(existing) ? std::string() : "it is not an SVG picture";
    };
    if (const host::TIoStatus placed = temporary.PutInPlace(chartPath, whyNotAChart); !placed.Ok)
        return ChartPlacementCause(placed.Reason, temporary.Kept() ? temporary.KeptPath() : "");
    return {};
}

}  // namespace

bool MayBeReplacedByChart(const std::string& path) {
    // Nothing there, or nothing this program can look at: writing the chart
    // then says what is wrong with the path.
    if (host::NamesNothing(path)) return true;
    host::TInputFile file;
    return file.Open(path).Ok && IsChart(file);
}

std::string ChartInTheWay(const TChartRequest& request) {
    if (request.Chart == request.History || host::IsSameFile(request.History, request.Chart))
        return "it is the history file itself, which would be written over it";
    if (const std::string temporary = host::TemporaryNameOf(host::FolderOf(request.Chart), request.History);
        !temporary.empty())
        return "the history file is the temporary file \"" + temporary + "\" the chart is written through";
    if (const std::string clash = WhyTargetIsTheTemporaryFile(request.Chart); !clash.empty()) return clash;
    if (!request.Table.empty() &&
        (host::NamesOneEntry(request.Table, request.Chart) || host::IsSameFile(request.Table, request.Chart)))
        return "it is the table of the same run";
    if (!MayBeReplacedByChart(request.Chart))
        return "it is there and is not an SVG picture; it is left as it is (name another chart)";
    return {};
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
    const std::string failed = PutChartInPlace(request.Chart, std::get<std::string>(drawn));
    if (failed == Stopped) {
        Print(stderr, "his2dbf: stopped; <%s> is left as it was\n", request.Chart.c_str());
        return TChartResult::Stopped;
    }
    if (!failed.empty()) return Refuse(ChartErrorMessage(request.Chart, failed));
    if (!request.Quiet) Print(stdout, "%s\n", ChartWrittenMessage(request.Chart).c_str());
    std::fflush(stdout);
    return TChartResult::Drawn;
}

}  // namespace cli
