#include "MergePlan.h"

#include "DateTime.h"
#include "Messages.h"
#include "RecordTimes.h"
#include "base/Translation.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <variant>

namespace conversion {
namespace {

// One history file as its header shows it.
struct TMergeInput {
    std::string Path;
    THisHeader Header;
    std::array<THisChannel, MaxChannels> Channels{};
    TRecordClock Clock;
};

// A scale's ends as short as they can be written and read back.
std::string ScaleText(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string TimeText(std::int64_t ms) { return FormatRecTime(ms); }

// The first record of `input` later than `ms`.
std::uint32_t FirstAfter(const TMergeInput& input, std::int64_t ms) {
    std::uint32_t low = 0, high = input.Header.SampleCount;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (input.Clock.RecordMs(middle) > ms)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

bool SameScale(const THisChannel& a, const THisChannel& b) {
    return std::memcmp(&a.Low, &b.Low, sizeof(float)) == 0 && std::memcmp(&a.High, &b.High, sizeof(float)) == 0;
}

}  // namespace

TResult<TMergePlan> PlanMerge(const std::vector<std::string>& historyPaths, const TTableShape& shape) {
    TMergePlan plan;
    TMergeSummary& summary = plan.Summary;
    std::vector<TMergeInput> inputs;
    // One file open at a time: each is read for its header and channels,
    // checked, and closed.
    for (const std::string& path : historyPaths) {
        auto read = ReadHisFile(path);
        if (!read) return TFault(TFaultKind::HistoryUnreadable, path, read.Fault().Cause);
        THisData& data = *read;
        const auto clock = RecordClockOf(data.Header);
        if (!clock) return TFault(TFaultKind::HistoryUnreadable, path, clock.Fault().Cause);
        const TResult<std::vector<int>> kept = KeptChannels(data.ChannelCount(), shape);
        if (!kept) return TFault(TFaultKind::HistoryUnreadable, path, kept.Fault().Cause);
        const std::vector<int>& numbers = *kept;
        if (inputs.empty()) {
            summary.Channels = numbers;
        } else if (numbers.size() != summary.Channels.size()) {
            // TRANSLATORS: why a history file cannot be joined to the first
            // one: its channel count, the first file, that file's count.
            return TFault(TFaultKind::HistoryUnreadable, path, Tr("it has %d channels where <%s> has %d", numbers.size(),
                                                      inputs.front().Path, summary.Channels.size()));
        }
        inputs.push_back({path, data.Header, data.Channels, *clock});
        data.Close();
    }
    // In the order of their first record's time; equal starts as given.
    std::stable_sort(inputs.begin(), inputs.end(), [](const TMergeInput& a, const TMergeInput& b) {
        return a.Clock.RecordMs(0) < b.Clock.RecordMs(0);
    });
    const TMergeInput* previous = nullptr;      // the file of the last record taken
    const TMergeInput* previousPart = nullptr;  // and the last whose scales were taken
    std::int64_t lastMs = 0;
    std::uint64_t records = 0;
    for (const TMergeInput& input : inputs) {
        summary.Inputs.push_back(input.Path);
        const std::uint32_t count = input.Header.SampleCount;
        if (count == 0) continue;
        const std::uint32_t skipped = previous != nullptr ? FirstAfter(input, lastMs) : 0;
        if (skipped > 0)
            // TRANSLATORS: a later file, the earlier one, then the count of
            // the later one's records skipped and their first and last time.
            summary.Notes.push_back(TrN("<%s> overlaps <%s>: its %d record from %s to %s is skipped",
                                        "<%s> overlaps <%s>: its %d records from %s to %s are skipped", skipped,
                                        input.Path, previous->Path, skipped, TimeText(input.Clock.RecordMs(0)),
                                        TimeText(input.Clock.RecordMs(skipped - 1))));
        if (skipped == count) continue;
        const std::int64_t firstMs = input.Clock.RecordMs(skipped);
        if (previous != nullptr &&
            static_cast<double>(firstMs - lastMs) > 2 * std::max(IntervalMs(previous->Header), IntervalMs(input.Header)))
            // TRANSLATORS: the last record of one file and the first of the next.
            summary.Notes.push_back(Tr("no records between %s in <%s> and %s in <%s>", TimeText(lastMs),
                                       previous->Path, TimeText(firstMs), input.Path));
        if (previousPart != nullptr)
            for (const int number : summary.Channels) {
                const THisChannel& before = previousPart->Channels[static_cast<std::size_t>(number - 1)];
                const THisChannel& now = input.Channels[static_cast<std::size_t>(number - 1)];
                if (!SameScale(before, now))
                    // TRANSLATORS: a channel's number, then its scale (low to
                    // high) in one file and in the next.
                    summary.Notes.push_back(Tr("channel %d changes its scale from %s to %s in <%s> to %s to %s in <%s>",
                                               number, ScaleText(before.Low), ScaleText(before.High), previousPart->Path,
                                               ScaleText(now.Low), ScaleText(now.High), input.Path));
            }
        if (records + (count - skipped) > std::numeric_limits<std::uint32_t>::max()) {
            return TFault(TFaultKind::HistoryUnreadable, input.Path, Tr("the joined recording would have more than %d records",
                                                            std::numeric_limits<std::uint32_t>::max()));
        }
        TRecordingPart part;
        part.Path = input.Path;
        part.Header = input.Header;
        part.Channels = input.Channels;
        part.First = static_cast<std::uint32_t>(records);
        part.Count = count - skipped;
        part.FileFirst = skipped;
        plan.Parts.push_back(std::move(part));
        if (records == 0) summary.FirstMs = firstMs;
        records += count - skipped;
        lastMs = input.Clock.RecordMs(count - 1);
        summary.LastMs = lastMs;
        previous = previousPart = &input;
    }
    summary.Records = records;
    return plan;
}

TRecordTimes MergedTimes(const std::vector<TRecordingPart>& parts) {
    std::vector<TTimeSpan> spans;
    for (const TRecordingPart& part : parts)
        spans.push_back({part.First, part.Count, part.FileFirst, StartTime(part.Header), SampleStep(part.Header)});
    return TRecordTimes(std::move(spans));
}

}  // namespace conversion
