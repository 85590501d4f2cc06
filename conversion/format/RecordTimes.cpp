#include "RecordTimes.h"

#include "DateTime.h"
#include "TimeText.h"
#include "host/Translation.h"

#include <utility>

namespace conversion {

double StartTime(const THisHeader& header) {
    const double date = EncodeDate(2000 + header.Year, header.Month, header.Day);
    return date + EncodeTime(header.Hour, header.Minute, header.Second, 0);
}

std::string RecordTimesFault(const THisHeader& header, double start) {
    // Times only grow with the record number, so the last one decides.
    if (header.SampleCount == 0 ||
        BeforeYear10000(RecordTime(start, SampleStep(header), header.SampleCount - 1)))
        return {};
    return Tr("its record times run past 9999/12/31 23:59:59");
}

std::int64_t TRecordClock::RecordMs(std::uint32_t record) const {
    return DateTimeToMs(RecordTime(Start, Step, record));
}

std::variant<TRecordClock, THisFault> RecordClockOf(const THisHeader& header) {
    TRecordClock clock;
    clock.Step = SampleStep(header);
    try {
        clock.Start = StartTime(header);
    } catch (const EConvertError& error) {
        return THisFault{error.what()};
    }
    if (std::string late = RecordTimesFault(header, clock.Start); !late.empty()) return THisFault{std::move(late)};
    return clock;
}

}  // namespace conversion
