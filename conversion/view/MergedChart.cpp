#include "MergedChart.h"

#include "Chart.h"
#include "ChartEnvelope.h"
#include "DateTime.h"
#include "MergePlan.h"
#include "Messages.h"
#include "RecordSelection.h"
#include "RowPlan.h"
#include "TimeText.h"
#include "ValueText.h"
#include "base/Translation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace conversion {
namespace {

// Where the records of a part sit on the chart's axis, in ticks, the unit
// of the files' intervals: the file's first record at its header's start
// time, a whole second, and each record one interval after the one before.
struct TPartAxis {
    std::uint64_t StartTicks = 0;
    std::uint64_t Step = 0;
    std::uint64_t TicksOf(const TRecordingPart& part, std::uint32_t record) const {
        return StartTicks + std::uint64_t{part.FileFirst + (record - part.First)} * Step;
    }
};

TPartAxis AxisOf(const TRecordingPart& part) {
    const auto ms = static_cast<std::uint64_t>(DateTimeToMs(StartTime(part.Header)));
    return {ms / 1000 * TicksPerSecond, part.Header.SampleInterval};
}

// The scale a channel's strip is drawn on, and whether the readings of some
// files must be moved onto it from their own file's scale.
struct TStripScale {
    float Low = 0;
    float High = 0;
    bool Rescaled = false;
};

bool SameScale(const THisChannel& a, const THisChannel& b) {
    return std::memcmp(&a.Low, &b.Low, sizeof(float)) == 0 && std::memcmp(&a.High, &b.High, sizeof(float)) == 0;
}

TStripScale StripScale(const std::vector<const TRecordingPart*>& parts, int channel) {
    const THisChannel& first = parts.front()->Channels[static_cast<std::size_t>(channel)];
    TStripScale scale{first.Low, first.High, false};
    float low = std::min(first.Low, first.High), high = std::max(first.Low, first.High);
    bool same = true;
    for (const TRecordingPart* part : parts) {
        const THisChannel& limits = part->Channels[static_cast<std::size_t>(channel)];
        same = same && SameScale(limits, first);
        low = std::min({low, limits.Low, limits.High});
        high = std::max({high, limits.Low, limits.High});
    }
    // Limits no scale can hold are drawn as the first file has them.
    if (!same && std::isfinite(low) && std::isfinite(high) && low < high) scale = {low, high, true};
    return scale;
}

// A raw reading of a file with the limits `from` as the raw reading that
// shows the same value on the scale `to`.
std::uint16_t Rescale(std::uint16_t raw, const THisChannel& from, const TStripScale& to) {
    const double value = ChannelValue(from.Low, from.High, raw);
    const double fraction = (value - to.Low) / (static_cast<double>(to.High) - to.Low);
    return static_cast<std::uint16_t>(std::clamp(std::lround(fraction * 65535.0), 0L, 65535L));
}

}  // namespace

std::string MergedChartTitle(const std::vector<std::string>& inputs) {
    if (inputs.empty()) return {};
    const std::string name = inputs.front().substr(host::FolderOf(inputs.front()).size());
    if (inputs.size() == 1) return name;
    const std::size_t more = inputs.size() - 1;
    // TRANSLATORS: a chart's title: the name of the first history file of
    // those joined, then how many more there are.
    return TrN("%s + %d more", "%s + %d more", more, name, more);
}

TResult<TMergedChart> MergedChartOf(const std::vector<std::string>& historyPaths, const TTableShape& shape,
                                    int width) {
    const TResult<TMergePlan> planned = PlanMerge(historyPaths, shape);
    if (!planned) return planned.Fault();
    const TMergePlan& plan = *planned;
    TMergedChart merged;
    merged.Summary = plan.Summary;
    TChart& chart = merged.Chart;
    chart.Width = width;
    chart.Title = MergedChartTitle(merged.Summary.Inputs);
    // The range chooses the records; buckets would only take a walk
    // through all of them to be counted.
    TTableShape records = shape;
    records.EverySeconds = 0;
    const TRecordTimes times = MergedTimes(plan.Parts);
    std::uint32_t first = 0, end = 0;
    try {
        const TRowPlan rows(times, records);
        first = rows.FirstRecord();
        end = rows.EndRecord();
    } catch (const EConvertError& error) {
        return TFault(TFaultKind::HistoryUnreadable, merged.Summary.Inputs.front(), error.what());
    }
    // The parts that hold the chosen records, with the run of them each holds.
    std::vector<const TRecordingPart*> parts;
    for (const TRecordingPart& part : plan.Parts)
        if (part.First < end && part.First + part.Count > first) parts.push_back(&part);
    const auto columns = static_cast<std::uint32_t>(ChartColumns(width));
    std::vector<TStripScale> scales;
    for (const int number : merged.Summary.Channels) {
        chart.Strips.push_back({number - 1, 0, 0, std::vector<TEnvelopeColumn>(columns)});
        if (!parts.empty()) {
            scales.push_back(StripScale(parts, number - 1));
            chart.Strips.back().Low = scales.back().Low;
            chart.Strips.back().High = scales.back().High;
        }
    }
    if (parts.empty()) return merged;
    chart.FirstMs = times.MsOf(first);
    chart.Subtitle = FormatRecTime(chart.FirstMs) + " \u2013 " + FormatRecTime(times.MsOf(end - 1));
    // The axis: from the first record to the end of the last one's interval.
    const TRecordingPart& last = *parts.back();
    const std::uint64_t origin = AxisOf(*parts.front()).TicksOf(*parts.front(), first);
    const std::uint64_t lastAt = AxisOf(last).TicksOf(last, end - 1) - origin;
    const std::uint64_t length = std::max(lastAt + last.Header.SampleInterval, lastAt + 1);
    chart.SpanMs = TicksMs(lastAt + last.Header.SampleInterval);
    // A break, as the join's notes tell it, is longer than twice the longest
    // interval: so many columns without readings in a row.
    std::uint64_t longest = 0;
    for (const TRecordingPart* part : parts) longest = std::max<std::uint64_t>(longest, part->Header.SampleInterval);
    chart.BreakColumns = 2.0 * static_cast<double>(longest) * columns / static_cast<double>(length);
    std::vector<std::uint16_t> moved;
    for (const TRecordingPart* part : parts) {
        // One file open at a time, the one planned, unchanged while it is read.
        const TResult<THisData> read = ReadHisFile(part->Path);
        if (!read) return TFault(TFaultKind::HistoryUnreadable, part->Path, read.Fault().Cause);
        const THisData& data = *read;
        if (!StillAsPlanned(data, *part)) return TFault(TFaultKind::HistoryUnreadable, part->Path, HistoryChangedCause());
        const std::uint32_t from = std::max(first, part->First);
        const std::uint32_t to = std::min(end, part->First + part->Count);
        const TRecordSelection run{part->FileFirst + (from - part->First), to - from, {}};
        const TPartAxis axis = AxisOf(*part);
        const std::uint64_t start = axis.TicksOf(*part, from) - origin;
        for (std::size_t s = 0; s < chart.Strips.size(); ++s) {
            TChartStrip& strip = chart.Strips[s];
            const THisChannel& limits = part->Channels[static_cast<std::size_t>(strip.Channel)];
            const bool rescale = scales[s].Rescaled && !SameScale(limits, {scales[s].High, scales[s].Low});
            const bool whole = ReadChannelWindows(
                data, run, strip.Channel, [&](std::uint32_t offset, const std::uint16_t* readings, std::uint32_t count) {
                    if (rescale) {
                        moved.resize(count);
                        for (std::uint32_t i = 0; i < count; ++i) moved[i] = Rescale(readings[i], limits, scales[s]);
                        readings = moved.data();
                    }
                    AddToEnvelopeAt(strip.Columns, length, start + std::uint64_t{offset} * axis.Step, axis.Step,
                                    readings, count);
                });
            if (!whole) return TFault(TFaultKind::HistoryUnreadable, part->Path, HistoryCutShortCause());
        }
        if (!data.Unchanged()) return TFault(TFaultKind::HistoryUnreadable, part->Path, HistoryChangedCause());
    }
    return merged;
}

}  // namespace conversion
