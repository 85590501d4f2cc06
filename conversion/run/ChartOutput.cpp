/*
 * Decides whether a path may take a chart and puts the chart there. ChartPathIsFree answers from
 * the state of the disk at the time it is asked; PutChartInPlace writes a temporary file and tests
 * the existing file again as it is replaced. Both rest on IsChartFile, which judges by the first
 * bytes and not by the name.
 */
#include "ChartOutput.h"

#include "Messages.h"
#include "TableOutput.h"
#include "base/Translation.h"

#include <utility>

namespace conversion {

bool IsChartFile(const host::TInputFile& file) {
    char head[64];
    const std::int64_t read = file.ReadAt(0, head, sizeof head);
    if (read <= 0) return false;
    std::string text(head, static_cast<std::size_t>(read));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // When only white space was read, find_first_not_of gives npos and the whole text is erased,
    // so neither beginning matches.
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    return text.rfind("<?xml", 0) == 0 || text.rfind("<svg", 0) == 0;
}

bool MayBeReplacedByChart(const std::string& path) {
    // Nothing there, or nothing this program can look at: writing the chart
    // then says what is wrong with the path.
    if (host::NamesNothing(path)) return true;
    // A file that cannot be opened counts as no chart and is therefore kept.
    host::TInputFile file;
    return file.Open(path) && IsChartFile(file);
}

TDone ChartPathIsFree(const std::string& historyPath, const std::string& chartPath, const std::string& tablePath) {
    if (TDone kept = HistoryIsKept(historyPath, {chartPath}, host::FolderOf(chartPath), TTarget::Chart); !kept)
        return kept;
    if (TDone clear = TargetIsNotTheTemporaryFile(chartPath); !clear) return clear;
    // Asked before the content test, which lets a path with nothing there pass and so would miss a
    // table that is not written yet.
    if (!tablePath.empty() && (host::NamesOneEntry(tablePath, chartPath) || host::IsSameFile(tablePath, chartPath)))
        return TFault(Tr("it is the table of the same run"));
    if (!MayBeReplacedByChart(chartPath))
        return TFault(Tr("it is there and is not an SVG picture; it is left as it is (name another chart)"));
    return {};
}

TDone PutChartInPlace(const std::string& chartPath, const std::string& svg,
                      const TConversionReport& report) {
    // StopRequested may be unset, so it is tested before it is called.
    const auto stopped = [&report] { return report.StopRequested && report.StopRequested(); };
    host::TTemporaryFiles temporary;
    if (const TDone created = CreateTemporaryFile(temporary, host::FolderOf(chartPath), report); !created) {
        // Giving up the wait for the folder is reported as a stop, not as a failure with a cause.
        if (temporary.GaveUp()) return TFault::Stop();
        return TFault(TemporaryCause(TStep::Creating, temporary.Where(), temporary.IsUnnamed(), created.Fault().Cause));
    }
    host::TOutputFile& file = temporary.File();
    TDone written = file.Write(svg.data(), svg.size());
    if (written) written = file.Sync();
    // Close runs even after a failed write or sync, but its own fault counts only when both
    // succeeded, so the first cause is the one reported.
    if (TDone closed = file.Close(); written) written = std::move(closed);
    if (!written) {
        const TFault& fault = written.Fault();
        return TFault(TemporaryCause(fault.Step, temporary.Where(), temporary.IsUnnamed(), fault.Cause));
    }
    // The last moment a stop may still leave the chart that is there as it was.
    if (stopped()) return TFault::Stop();
    // Only a chart is replaced, however long the chart took to draw.
    const auto isChart = [](const host::TInputFile& existing) {
        return IsChartFile(existing) ? TDone() : TFault(Tr("it is not an SVG picture"));
    };
    // If the temporary file is kept after a failed placement, its path goes into the message, so
    // the user can find the finished chart.
    if (const TDone placed = temporary.PutInPlace(chartPath, isChart); !placed)
        return TFault(ChartPlacementCause(placed.Fault().Cause, temporary.Kept() ? temporary.KeptPath() : ""));
    return {};
}

}  // namespace conversion
