/*
 * Turns a recording header's start fields and sample step into a clock for its records' times,
 * with RecordClockOf refusing an impossible start or times past year 9999 before it hands the
 * clock out.
 */
#include "RecordTimes.h"

#include "DateTime.h"
#include "TimeText.h"
#include "base/Translation.h"

namespace conversion {

double StartTime(const THisHeader& header) {
    const double date = EncodeDate(2000 + header.Year, header.Month, header.Day);
    return date + EncodeTime(header.Hour, header.Minute, header.Second, 0);
}

TDone RecordTimesFit(const THisHeader& header, double start) {
    // Times only grow with the record number, so the last one decides.
    if (header.SampleCount == 0 ||
        BeforeYear10000(RecordTime(start, SampleStep(header), header.SampleCount - 1)))
        return {};
    return TFault(Tr("its record times run past 9999/12/31 23:59:59"));
}

std::int64_t TRecordClock::RecordMs(std::uint32_t record) const {
    return RecordTimeMs(Start, Step, record);
}

TResult<TRecordClock> RecordClockOf(const THisHeader& header) {
    TRecordClock clock;
    clock.Step = SampleStep(header);
    // Fields that make no date or time, such as month 13, throw while being encoded; the caller
    // gets that as a fault instead.
    try {
        clock.Start = StartTime(header);
    } catch (const EConvertError& error) {
        return TFault(error.what());
    }
    if (TDone fit = RecordTimesFit(header, clock.Start); !fit) return fit.Fault();
    return clock;
}

}  // namespace conversion
