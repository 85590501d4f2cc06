// The time text of the table's records, "yyyy/mm/dd hh:nn:ss", written
// in place on the hot paths, and the whole milliseconds of a date-time
// value that it shows.
#pragma once

#include "DateTime.h"
#include "RecordTimes.h"
#include "Rounding.h"

#include <cstdint>

namespace conversion {

// Whole milliseconds of a date-time value within years 1-9999: value ×
// 86,400,000 rounded to the nearest whole number, ties to even.
inline std::int64_t DateTimeToMs(double value) {
    return static_cast<std::int64_t>(NearestWhole(value * static_cast<double>(MsPerDay)));
}

// Record k of records at start + k × step (RecordTime): the whole
// milliseconds its time text rounds its time to, and the second the text
// shows (the milliseconds dropped). The one rule for every table, the
// chart and --info.
inline std::int64_t RecordTimeMs(double start, double step, std::uint32_t record) {
    return DateTimeToMs(RecordTime(start, step, record));
}
inline std::int64_t RecordTimeSecond(double start, double step, std::uint32_t record) {
    return RecordTimeMs(start, step, record) / 1000;
}

// Length of "yyyy/mm/dd hh:nn:ss".
constexpr int RecTimeTextLength = 19;

// Writes "yyyy/mm/dd hh:nn:ss" (19 bytes) for whole milliseconds within
// years 1-9999; the milliseconds are dropped. A writer writes into the same
// 19 bytes each time, and changes only what differs from the second it
// wrote last: nothing within that second, the seconds' digits within its
// minute, the date only on another day.
class TRecTimeText {
public:
    void Write(std::int64_t ms, char* out);

private:
    static constexpr std::int64_t None = -1 - FirstDayPastYear9999 * SecondsPerDay;
    std::int64_t Second = None;  // the second the text shows, counted from day 0
    std::int64_t Minute = None;  // its minute
    std::int64_t Day = None;     // its day
};

// The time text of records or buckets: "yyyy/mm/dd hh:nn:ss", or with
// IsoTime "yyyy-mm-ddThh:nn:ss". Like TRecTimeText it writes into the same
// 19 bytes each time.
class TRowTimeText {
public:
    explicit TRowTimeText(bool isoTime) : IsoTime(isoTime) {}
    void Write(std::int64_t second, char* out) {
        Text.Write(second * 1000, out);
        if (!IsoTime) return;
        out[4] = out[7] = '-';
        out[10] = 'T';
    }

private:
    TRecTimeText Text;
    bool IsoTime;
};

}  // namespace conversion
