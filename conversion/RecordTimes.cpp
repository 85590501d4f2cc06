#include "RecordTimes.h"

#include "DateTime.h"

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
    return "its record times run past 9999/12/31 23:59:59";
}

}  // namespace conversion
