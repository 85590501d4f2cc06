// What a recording joined from several history files holds, found from
// their headers alone: the files in time order, the notes of the join, its
// channels and the span of its records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace conversion {

// What joining the history files gives, found from their headers alone.
struct TMergeSummary {
    std::vector<std::string> Inputs;  // in time order
    std::vector<std::string> Notes;
    std::vector<int> Channels;        // the kept channels' recording numbers
    std::uint64_t Records = 0;        // records of the joined recording
    std::int64_t FirstMs = 0;         // times of its first and last record, in
    std::int64_t LastMs = 0;          // whole ms from day 0 (when Records > 0)
};

}  // namespace conversion
