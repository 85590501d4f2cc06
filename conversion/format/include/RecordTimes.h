// When the records of a history file's table were taken, as date-time values.
#pragma once

#include "DateTime.h"
#include "HisFile.h"

#include <cstdint>
#include <string>

namespace conversion {

// The date-time of the first sample: year 2000 + Year, Month, Day, then
// Hour:Minute:Second. The date is checked before the time, and either
// throws EConvertError when it is impossible.
double StartTime(const THisHeader& header);

// The time between two samples, in days.
inline double SampleStep(const THisHeader& header) {
    return static_cast<double>(header.SampleInterval) *
           (1.0 / (static_cast<double>(TicksPerSecond) * static_cast<double>(SecondsPerDay)));
}

// Record k is at start + k × step: the product first, then the sum, both
// rounded to doubles.
inline double RecordTime(double start, double step, std::uint32_t record) {
    return start + static_cast<double>(record) * step;
}

// Done when the records' times can be written, given the first one (as
// StartTime gives it); otherwise why not: the last one falls past
// 9999/12/31 23:59:59, which a four-digit year cannot show.
TDone RecordTimesFit(const THisHeader& header, double start);

// The records' times for those who show them (the chart, --info).
struct TRecordClock {
    double Start = 0;  // date-time values
    double Step = 0;
    // Whole milliseconds of record k, as its time text rounds them
    // (RecordTimeMs).
    std::int64_t RecordMs(std::uint32_t record) const;
};

// The times of every record, or why they cannot be shown: an impossible
// start date or time, or a last record past 9999/12/31 23:59:59.
TResult<TRecordClock> RecordClockOf(const THisHeader& header);

}  // namespace conversion
