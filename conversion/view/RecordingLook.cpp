/*
 * Gathers a recording's statistics and its chart in one pass: each window of readings feeds both
 * the raw counts and the envelope of its channel. There are three outcomes: a look, an empty
 * optional when the progress callback asks to stop, or a fault when readings are lost. Without a
 * clock from the header the look has no chart but keeps its facts.
 */
#include "RecordingLook.h"

#include "ChartEnvelope.h"
#include "RecordingStatistics.h"

#include <memory>

namespace conversion {

TResult<std::optional<TRecordingLook>> LookAtRecording(const THisData& data, const TRecordSelection& selection, int chartWidth,
                             const std::string& title, const TLookProgress& going) {
    TRecordingLook look;
    look.Facts = RecordingTimes(data, selection);
    const auto columns = static_cast<std::uint32_t>(ChartColumns(chartWidth));
    // Widened before multiplying, as records times channels can pass 32 bits.
    const std::uint64_t total = std::uint64_t{selection.RecordCount} * selection.Channels.size();
    std::uint64_t done = 0;
    // An empty callback never stops the pass; a given one is asked once before anything is read.
    bool stopped = going && !going(0, total);
    const auto counts = std::make_unique<TRawCounts>();
    std::vector<TChannelEnvelope> envelopes;
    for (const int channel : selection.Channels) {
        if (stopped) return std::optional<TRecordingLook>();
        // The one table serves the channels in turn, so the previous channel's counts must go
        // first.
        counts->fill(0);
        TChannelEnvelope envelope{channel, std::vector<TEnvelopeColumn>(columns)};
        std::uint64_t* const count = counts->data();
        // The readings keep coming until the channel's are all read; only
        // then is the pass stopped, so a window is read once at most.
        const bool read = ReadChannelWindows(
            data, selection, channel, [&](std::uint32_t offset, const std::uint16_t* readings, std::uint32_t n) {
                if (stopped) return;
                for (std::uint32_t i = 0; i < n; ++i) ++count[readings[i]];
                AddToEnvelope(envelope.Columns, selection.RecordCount, offset, readings, n);
                done += n;
                stopped = going && !going(done, total);
            });
        // Tested before the read's result, so a stop wins over lost readings.
        if (stopped) return std::optional<TRecordingLook>();
        if (!read) {
            return ReadingsLost();
        }
        const THisChannel& limits = data.Channels[static_cast<std::size_t>(channel)];
        look.Facts.Channels.push_back(StatisticsOfCounts(limits.Low, limits.High, *counts));
        look.Facts.Channels.back().Channel = channel;
        envelopes.push_back(std::move(envelope));
    }
    // Checked after the last window, so that readings from before and after a write are not mixed
    // in one look.
    if (!data.Unchanged()) {
        return ReadingsLost();
    }
    if (const auto clock = RecordClockOf(data.Header)) {
        look.Chart = ChartOfEnvelopes(data, *clock, selection, chartWidth, title, std::move(envelopes));
        look.HasChart = true;
    }
    return std::optional<TRecordingLook>(std::move(look));
}

}  // namespace conversion
