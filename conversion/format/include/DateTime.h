// Date-time values as the table's time column counts them: a double of days
// since 30 December 1899, its fraction the time of day.
#pragma once

#include "Rounding.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace conversion {

// An impossible date or time, such as a history file's start date or time;
// what() is the text the user is shown.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr std::int64_t MsPerDay = 86'400'000;
// Day number of 10000-01-01: the first day the four-digit year cannot show.
constexpr std::int64_t FirstDayPastYear9999 = 2'958'466;

// Year 1-9999, month 1-12, day within the month (Gregorian leap years);
// throws EConvertError("Invalid argument to date encode") otherwise.
double EncodeDate(int year, int month, int day);
// Hour 0-23, minute 0-59, second 0-59, millisecond 0-999;
// throws EConvertError("Invalid argument to time encode") otherwise.
double EncodeTime(int hour, int minute, int second, int millisecond);

// Whole milliseconds of a date-time value within years 1-9999: value ×
// 86,400,000 rounded to the nearest whole number, ties to even.
inline std::int64_t DateTimeToMs(double value) {
    return static_cast<std::int64_t>(NearestWhole(value * static_cast<double>(MsPerDay)));
}
// True when a date-time value, in whole milliseconds, is before 10000-01-01;
// false for values past it, however far, and for NaN.
bool BeforeYear10000(double value);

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
    static constexpr std::int64_t None = -1 - FirstDayPastYear9999 * 86'400;
    std::int64_t Second = None;  // the second the text shows, counted from day 0
    std::int64_t Minute = None;  // its minute
    std::int64_t Day = None;     // its day
};
std::string FormatRecTime(std::int64_t ms);

}  // namespace conversion
