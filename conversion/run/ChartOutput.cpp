#include "ChartOutput.h"

#include "Messages.h"
#include "TableOutput.h"
#include "host/Translation.h"

namespace conversion {

bool IsChartFile(const host::TInputFile& file) {
    char head[64];
    const std::int64_t read = file.ReadAt(0, head, sizeof head);
    if (read <= 0) return false;
    std::string text(head, static_cast<std::size_t>(read));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    return text.rfind("<?xml", 0) == 0 || text.rfind("<svg", 0) == 0;
}

bool MayBeReplacedByChart(const std::string& path) {
    // Nothing there, or nothing this program can look at: writing the chart
    // then says what is wrong with the path.
    if (host::NamesNothing(path)) return true;
    host::TInputFile file;
    return file.Open(path).Ok && IsChartFile(file);
}

std::string ChartInTheWay(const std::string& historyPath, const std::string& chartPath, const std::string& tablePath) {
    if (chartPath == historyPath || host::IsSameFile(historyPath, chartPath))
        return Tr("it is the history file itself, which would be written over it");
    if (const std::string temporary = host::TemporaryNameOf(host::FolderOf(chartPath), historyPath); !temporary.empty())
        return Tr("the history file is the temporary file \"%s\" the chart is written through", temporary);
    if (const std::string clash = WhyTargetIsTheTemporaryFile(chartPath); !clash.empty()) return clash;
    if (!tablePath.empty() && (host::NamesOneEntry(tablePath, chartPath) || host::IsSameFile(tablePath, chartPath)))
        return Tr("it is the table of the same run");
    if (!MayBeReplacedByChart(chartPath))
        return Tr("it is there and is not an SVG picture; it is left as it is (name another chart)");
    return {};
}

TChartPlacement PutChartInPlace(const std::string& chartPath, const std::string& svg, const TConversionReport& report) {
    const auto stopped = [&report] { return report.StopRequested && report.StopRequested(); };
    host::TTemporaryTables temporary;
    if (const host::TIoStatus created = CreateTemporaryTable(temporary, host::FolderOf(chartPath), report); !created.Ok) {
        if (temporary.GaveUp()) return {true, {}};
        return {false, TemporaryCause("creating", temporary.Where(), temporary.IsUnnamed(), created.Reason)};
    }
    host::TOutputFile& file = temporary.File();
    host::TIoStatus written = file.Write(svg.data(), svg.size());
    if (written.Ok) written = file.Sync();
    if (const host::TIoStatus closed = file.Close(); written.Ok) written = closed;
    if (!written.Ok)
        return {false, TemporaryCause(file.FailedStep(), temporary.Where(), temporary.IsUnnamed(), written.Reason)};
    // The last moment a stop may still leave the chart that is there as it was.
    if (stopped()) return {true, {}};
    // Only a chart is replaced, however long the chart took to draw.
    const auto whyNotAChart = [](const host::TInputFile& existing) {
        return IsChartFile(existing) ? std::string() : Tr("it is not an SVG picture");
    };
    if (const host::TIoStatus placed = temporary.PutInPlace(chartPath, whyNotAChart); !placed.Ok)
        return {false, ChartPlacementCause(placed.Reason, temporary.Kept() ? temporary.KeptPath() : "")};
    return {};
}

}  // namespace conversion
