/*
 * Derives a channel's statistics from how often each raw reading occurs, so a value is worked out
 * once per distinct raw reading, however long the recording. ChannelStatistics fills the counts
 * from the file; StatisticsOfCounts needs only the counts and the limits, so a caller with its own
 * counts, such as LookAtRecording, can use it directly.
 */
#include "RecordingStatistics.h"

#include "ValueText.h"

#include <cmath>
#include <limits>
#include <memory>

namespace conversion {

TChannelStatistics StatisticsOfCounts(float low, float high, const TRawCounts& counts) {
    constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();
    TChannelStatistics statistics;
    statistics.AtFloor = counts.front();
    statistics.AtCeiling = counts.back();
    long double sum = 0;
    std::uint64_t shown = 0;
    double minimum = NoValue, maximum = NoValue;
    for (std::size_t raw = 0; raw < counts.size(); ++raw) {
        const std::uint64_t count = counts[raw];
        if (count == 0) continue;
        statistics.Readings += count;
        const double value = ChannelValue(low, high, static_cast<std::uint16_t>(raw));
        // Readings whose value has an empty text count in Readings and Empty but stay out of the
        // minimum, maximum and mean.
        if (IsEmptyValueText(FormatValueText(value))) {
            statistics.Empty += count;
            continue;
        }
        shown += count;
        sum += static_cast<long double>(count) * value;
        // Written as a negation because comparisons with NaN are false: the first value replaces
        // the NaN, and later ones only if lower. The maximum works alike.
        if (!(minimum <= value)) minimum = value;
        if (!(maximum >= value)) maximum = value;
    }
    statistics.Minimum = minimum;
    statistics.Maximum = maximum;
    // Weighted by the counts: three readings of 2 and one of 6 give 12 / 4 = 3. With nothing shown
    // all three stay NaN, which ValueShown writes as a dash.
    statistics.Mean = shown == 0 ? NoValue : static_cast<double>(sum / static_cast<long double>(shown));
    return statistics;
}

TResult<std::vector<TChannelStatistics>> ChannelStatistics(const THisData& data, const TRecordSelection& selection) {
    std::vector<TChannelStatistics> all;
    const auto counts = std::make_unique<TRawCounts>();
    for (const int channel : selection.Channels) {
        counts->fill(0);
        std::uint64_t* const count = counts->data();
        const bool read = ReadChannelWindows(data, selection, channel,
                                             [count](std::uint32_t, const std::uint16_t* readings, std::uint32_t n) {
                                                 for (std::uint32_t i = 0; i < n; ++i) ++count[readings[i]];
                                             });
        if (!read) return ReadingsLost();
        const THisChannel& limits = data.Channels[static_cast<std::size_t>(channel)];
        all.push_back(StatisticsOfCounts(limits.Low, limits.High, *counts));
        all.back().Channel = channel;
    }
    if (!data.Unchanged()) return ReadingsLost();
    return all;
}

}  // namespace conversion
