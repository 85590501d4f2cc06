#include "ChartEnvelope.h"

namespace conversion {

void AddToEnvelope(std::vector<TEnvelopeColumn>& into, std::uint64_t records, std::uint32_t offset,
                   const std::uint16_t* readings, std::uint32_t count) {
    const auto columns = static_cast<std::uint32_t>(into.size());
    // The first record of column c is the least k with k × columns ≥ c × records.
    const auto firstOfColumn = [&](std::uint64_t column) { return (column * records + columns - 1) / columns; };
    const std::uint64_t end = std::uint64_t{offset} + count;
    for (std::uint64_t k = offset; k < end;) {
        const std::uint32_t column = ColumnOfRecord(k, records, columns);
        const std::uint64_t next = std::min(end, firstOfColumn(std::uint64_t{column} + 1));
        std::uint16_t lowest = 65535, highest = 0;
        for (const std::uint16_t* r = readings + (k - offset); r != readings + (next - offset); ++r) {
            lowest = std::min(lowest, *r);
            highest = std::max(highest, *r);
        }
        TEnvelopeColumn& in = into[column];
        in.Lowest = std::min(in.Lowest, lowest);
        in.Highest = std::max(in.Highest, highest);
        k = next;
    }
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
    if (!data.Unchanged()) return ReadingsLost();
    return all;
}

}  // namespace conversion
