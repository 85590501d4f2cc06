/*
 * Plans and draws the chart of a run. PlanChart tests the chart's path against the histories and
 * the table and records a refusal in the plan; RunChart later obtains the SVG text through Drawn
 * and puts it in place. The text comes from the request itself, from the joined histories or from
 * a single history file.
 */
#include "PlannedChart.h"

#include "Chart.h"
#include "ChartOutput.h"
#include "HisFile.h"
#include "MergedChart.h"
#include "Messages.h"
#include "RecordSelection.h"
#include "host/Host.h"

namespace conversion {
namespace {

// The chart's SVG text, or the message why there is none.
TResult<std::string> Drawn(const TRunPlan& plan, const TRunEvents& events) {
    const TRunRequest& request = plan.Request;
    // Text given with the request is used as it is, without reading a history.
    if (!request.ChartText.empty()) return request.ChartText;
    if (request.Target == TRunTarget::Joined) {
        const TResult<TMergedChart> merged = MergedChartOf(request.Histories, request.Shape, request.ChartWidth);
        if (!merged) return merged.Fault();
        // Beside a table the join's notes are told with the table's.
        if (request.Table.empty() && events.ShowNote)
            for (const std::string& note : merged->Summary.Notes) events.ShowNote(note);
        return ChartSvg(merged->Chart);
    }
    const std::string& history = request.Histories.front();
    auto read = ReadHisFile(history);
    // The faults of reading, selecting and drawing are all given the history's path here, so that
    // the message can name the file.
    if (!read) return read.Fault().As(TFaultKind::HistoryUnreadable, history);
    const THisData& data = *read;
    const auto selected = SelectionOf(data, request.Shape);
    if (!selected) return selected.Fault().As(TFaultKind::HistoryUnreadable, history);
    // The chart gets the file's name without its folder: "data/run.his" gives "run.his".
    auto drawn = DrawChart(data, *selected, request.ChartWidth, history.substr(host::FolderOf(history).size()));
    if (!drawn) return drawn.Fault().As(TFaultKind::HistoryUnreadable, history);
    return std::move(*drawn);
}

}  // namespace

std::optional<TPlannedChart> PlanChart(const TRunRequest& request, const std::string& table) {
    if (request.Chart.empty()) return std::nullopt;
    TPlannedChart chart{request.Chart, std::nullopt};
    // The history file the chart would replace is named as such, not as a
    // file that is not a chart.
    std::vector<const std::string*> histories;
    for (const std::string& history : request.Histories)
        if (history == request.Chart || host::IsSameFile(history, request.Chart)) histories.push_back(&history);
    // Histories that are the chart itself are now listed twice, which does no harm as the first
    // refusal ends the checks. For histories a and b with chart b the order is b, a, b.
    for (const std::string& history : request.Histories) histories.push_back(&history);
    for (const std::string* history : histories)
        if (const TDone clear = ChartPathIsFree(*history, request.Chart, table); !clear) {
            // A refused chart is still returned, with its reason; an empty result means that no
            // chart was asked for.
            chart.Refusal = TFault(TFaultKind::Refused, request.Chart, ChartErrorMessage(request.Chart, clear.Fault().Cause));
            break;
        }
    return chart;
}

// The plan must hold a chart. An empty result means that the run was stopped while the chart was
// being put in place; other failures come back as a fault.
std::optional<TTableEnd> RunChart(const TRunPlan& plan, const TRunEvents& events) {
    const std::string& path = plan.Chart->Path;
    const TResult<std::string> drawn = Drawn(plan, events);
    if (!drawn) return TTableEnd(drawn.Fault());
    // Only the stop request and the waiting notice are passed on; the closing message is returned
    // to the caller instead of shown.
    TConversionReport waiting;
    waiting.StopRequested = events.StopRequested;
    waiting.ShowWaiting = events.ShowWaiting;
    const TDone placed = PutChartInPlace(path, *drawn, waiting);
    if (!placed && placed.Fault().Kind == TFaultKind::Stopped) return std::nullopt;
    if (!placed) return TTableEnd(TFault(ChartErrorMessage(path, placed.Fault().Cause)));
    return TTableEnd(ChartWrittenMessage(path));
}

}  // namespace conversion
