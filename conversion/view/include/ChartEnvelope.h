// The lowest and the highest raw reading of each pixel column of a chart:
// the whole recording drawn in a fixed number of columns, so that any length
// costs the same memory and one pass, and a spike one sample wide still
// reaches its column's edge.
#pragma once

#include "RecordSelection.h"

#include <cstdint>
#include <vector>

namespace conversion {

struct TEnvelopeColumn {
    std::uint16_t Lowest = 65535;
    std::uint16_t Highest = 0;
    bool HasReadings() const { return Lowest <= Highest; }
};

struct TChannelEnvelope {
    int Channel = 0;  // from 0
    std::vector<TEnvelopeColumn> Columns;
};

// Adds `count` readings, from record `offset` of `records`, to the columns
// of one channel's envelope.
void AddToEnvelope(std::vector<TEnvelopeColumn>& columns, std::uint64_t records, std::uint32_t offset,
                   const std::uint16_t* readings, std::uint32_t count);
// The same for readings placed along an axis `length` long (in any unit):
// reading j at start + j × step (every position below length)
// goes to the column position × columns ÷ length, truncated. Records one
// step apart from the axis's start, with length records × step, go where
// AddToEnvelope puts them.
void AddToEnvelopeAt(std::vector<TEnvelopeColumn>& columns, std::uint64_t length, std::uint64_t start,
                     std::uint64_t step, const std::uint16_t* readings, std::uint32_t count);

// The envelope of each selected channel over the selected records.
TResult<std::vector<TChannelEnvelope>> ChartEnvelope(const THisData& data, const TRecordSelection& selection,
                                                     std::uint32_t columns);

}  // namespace conversion
