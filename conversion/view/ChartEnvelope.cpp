/*
 * Reduces a channel's readings to the lowest and highest per chart column. ChartEnvelope reads one
 * selected channel after another in windows, and AddToEnvelopeAt folds each window into the
 * columns, which keep their extremes from window to window.
 */
#include "ChartEnvelope.h"

#include <algorithm>

namespace conversion {

// Reading j stands at start + j × step on an axis of `length`. Every such place must be below
// `length`, which must not be 0, or the column index would run past the end of `into`.
void AddToEnvelopeAt(std::vector<TEnvelopeColumn>& into, std::uint64_t length, std::uint64_t start,
                     std::uint64_t step, const std::uint16_t* readings, std::uint32_t count) {
    const auto columns = static_cast<std::uint64_t>(into.size());
    // The first reading of column c is the least j with
    // (start + j × step) × columns ≥ c × length.
    const auto firstOfColumn = [&](std::uint64_t column) -> std::uint64_t {
        const std::uint64_t reach = column * length, at = start * columns;
        if (reach <= at) return 0;
        // Rounded up to the first whole j. With length 10, 4 columns, start 0 and step 1, column 1
        // begins at (10 + 3) / 4 = 3, so readings 0 to 2 fall in column 0. With step 0 all
        // readings share one column.
        return step == 0 ? count : (reach - at + step * columns - 1) / (step * columns);
    };
    for (std::uint64_t j = 0; j < count;) {
        const auto column = static_cast<std::uint32_t>((start + j * step) * columns / length);
        const std::uint64_t next = std::min<std::uint64_t>(count, firstOfColumn(std::uint64_t{column} + 1));
        std::uint16_t lowest = 65535, highest = 0;
        for (const std::uint16_t* r = readings + j; r != readings + next; ++r) {
            lowest = std::min(lowest, *r);
            highest = std::max(highest, *r);
        }
        TEnvelopeColumn& in = into[column];
        // Merged rather than assigned, as a column may already hold readings of the window before.
        in.Lowest = std::min(in.Lowest, lowest);
        in.Highest = std::max(in.Highest, highest);
        j = next;
    }
}

void AddToEnvelope(std::vector<TEnvelopeColumn>& into, std::uint64_t records, std::uint32_t offset,
                   const std::uint16_t* readings, std::uint32_t count) {
    AddToEnvelopeAt(into, records, offset, 1, readings, count);
}

TResult<std::vector<TChannelEnvelope>> ChartEnvelope(const THisData& data,
                                                                     const TRecordSelection& selection,
                                                                     std::uint32_t columns) {
    std::vector<TChannelEnvelope> all;
    for (const int channel : selection.Channels) {
        TChannelEnvelope envelope{channel, std::vector<TEnvelopeColumn>(columns)};
        const bool read = ReadChannelWindows(
            data, selection, channel, [&](std::uint32_t offset, const std::uint16_t* readings, std::uint32_t count) {
                AddToEnvelope(envelope.Columns, selection.RecordCount, offset, readings, count);
            });
        if (!read) return ReadingsLost();
        all.push_back(std::move(envelope));
    }
    // Asked after the last read, so that a change during any channel's reading discards all the
    // envelopes.
    if (!data.Unchanged()) return ReadingsLost();
    return all;
}

}  // namespace conversion
