// What the readings of a recording hold, channel by channel, in engineering
// units: worked out from a count of each of the 65,536 raw readings, which
// one pass over the readings fills and which is small however long the
// recording is.
#pragma once

#include "RecordSelection.h"

#include <array>
#include <cstdint>
#include <vector>

namespace conversion {

// How many readings of one channel have each raw value.
using TRawCounts = std::array<std::uint64_t, 65536>;

struct TChannelStatistics {
    int Channel = 0;  // from 0
    std::uint64_t Readings = 0;
    // Over the values the table shows, so that they agree with what a
    // spreadsheet works out from its column, which skips empty fields; NaN
    // when the table shows none.
    double Minimum = 0;
    double Maximum = 0;
    double Mean = 0;  // the values added in long double, divided, rounded once
    std::uint64_t AtFloor = 0;    // raw 0: often a broken sensor
    std::uint64_t AtCeiling = 0;  // raw 65535: often a saturated one
    std::uint64_t Empty = 0;      // values the table shows as an empty field
};

// The statistics of one channel with the limits `low` and `high`, from the
// counts of its raw readings. Each value is the table's.
TChannelStatistics StatisticsOfCounts(float low, float high, const TRawCounts& counts);

// The statistics of the selected channels over the selected records.
TResult<std::vector<TChannelStatistics>> ChannelStatistics(const THisData& data, const TRecordSelection& selection);

}  // namespace conversion
