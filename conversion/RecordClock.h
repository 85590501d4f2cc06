// The times of a history file's records as the table's "Rec Time" column
// shows them: record k at start + k × step, k × step worked out first.
#pragma once

#include "HisFile.h"

#include <cstdint>
#include <variant>

namespace conversion {

struct TRecordClock {
    double Start = 0;  // date-time values
    double Step = 0;
    // Whole milliseconds of record k, as its time text rounds them.
    std::int64_t RecordMs(std::uint32_t record) const;
};

// The times of every record, or why they cannot be shown: an impossible
// start date or time, or a last record past 9999/12/31 23:59:59.
std::variant<TRecordClock, THisFault> RecordClockOf(const THisHeader& header);

}  // namespace conversion
