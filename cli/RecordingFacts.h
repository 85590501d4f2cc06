// What --info tells about a recording beyond its header: the times of its
// first and last record and the statistics of each channel's readings.
#pragma once

#include "HisFile.h"
#include "RecordSelection.h"
#include "RecordingStatistics.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cli {

struct TRecordingFacts {
    bool HasTimes = false;  // false when the records have no times to show
    std::string TimesFault;  // then why not
    std::string FirstRecord;  // "yyyy/mm/dd hh:nn:ss"
    std::string LastRecord;
    std::uint64_t DurationTicks = 0;  // from the first record to the last, in 1/256 s
    std::vector<conversion::TChannelStatistics> Channels;
};

std::variant<TRecordingFacts, conversion::THisFault> GatherRecordingFacts(
    const conversion::THisData& data, const conversion::TRecordSelection& selection);

// Seconds given in 1/256 s as a plain decimal: "3599", "0.5", "0.00390625".
std::string SecondsText(std::uint64_t ticks);

}  // namespace cli
