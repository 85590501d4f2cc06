#include "ChartEnvelope.h"

namespace conversion {

std::variant<std::vector<TChannelEnvelope>, THisFault> ChartEnvelope(const THisData& data,
                                                                     const TRecordSelection& selection,
                                                                     std::uint32_t columns) {
    const std::uint64_t records = selection.RecordCount;
    // The first record of column c is the least k with k × columns ≥ c × records.
    const auto firstOfColumn = [&](std::uint64_t column) { return (column * records + columns - 1) / columns; };
    std::vector<TChannelEnvelope> all;
    for (const int channel : selection.Channels) {
        TChannelEnvelope envelope{channel, std::vector<TEnvelopeColumn>(columns)};
        const bool read = ReadChannelWindows(
            data, selection, channel, [&](std::uint32_t offset, const std::uint16_t* readings, std::uint32_t count) {
                const std::uint64_t end = std::uint64_t{offset} + count;
                for (std::uint64_t k = offset; k < end;) {
                    const std::uint32_t column = ColumnOfRecord(k, records, columns);
                    const std::uint64_t next = std::min(end, firstOfColumn(std::uint64_t{column} + 1));
                    std::uint16_t lowest = 65535, highest = 0;
                    for (const std::uint16_t* r = readings + (k - offset); r != readings + (next - offset); ++r) {
                        lowest = std::min(lowest, *r);
                        highest = std::max(highest, *r);
                    }
                    TEnvelopeColumn& into = envelope.Columns[column];
                    into.Lowest = std::min(into.Lowest, lowest);
                    into.Highest = std::max(into.Highest, highest);
                    k = next;
                }
            });
        if (!read) return ReadingsLost();
        all.push_back(std::move(envelope));
    }
    if (!data.Unchanged()) return ReadingsLost();
    return all;
}

}  // namespace conversion
