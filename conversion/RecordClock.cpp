/*
 * Derives a recording's start and step from its header and turns record numbers into whole
 * milliseconds, handing back a fault instead of a clock when the times cannot be shown.
 */
#include "RecordClock.h"

#include "Conversion.h"
#include "DateTime.h"
#include "RecordTimes.h"

#include <cmath>

namespace conversion {

std::int64_t TRecordClock::RecordMs(std::uint32_t record) const {
    return DateTimeToMs(Start + static_cast<double>(record) * Step);
}

std::variant<TRecordClock, THisFault> RecordClockOf(const THisHeader& header) {
    TRecordClock clock;
    clock.Step = static_cast<double>(header.SampleInterval) * (1.0 / 22'118'400.0);
    try {
        clock.Start = StartTime(header);
    } catch (const EConvertError& error) {
        return THisFault{error.what()};
    }
    if (header.SampleCount > 0) {
        const double last = clock.Start + static_cast<double>(header.SampleCount - 1) * clock.Step;
        // Rounded as RecordMs rounds, so a last record that would round up into the year 10000 is
        // refused; the negated test also refuses NaN.
        if (!(std::nearbyint(last * static_cast<double>(MsPerDay)) <
              static_cast<double>(FirstDayPastYear9999 * MsPerDay)))
            return THisFault{"its record times run past 9999/12/31 23:59:59"};
    }
    return clock;
}

}  // namespace conversion
