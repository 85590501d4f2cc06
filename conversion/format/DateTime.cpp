/*
 * Turns calendar dates and clock times into day counts with fractions, and millisecond counts into
 * "YYYY/MM/DD hh:mm:ss" texts. EncodeDate gives the whole days since DayZero and EncodeTime the
 * part of a day. TRecTimeText remembers the second, minute and day of its last text and leaves
 * alone what has not changed with them, so successive calls must get a buffer that still holds
 * that text.
 */
#include "DateTime.h"

#include "Digits.h"
#include "TimeText.h"

#include <chrono>

namespace conversion {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// 1899-12-30, day 0 of the date-time values.
constexpr sys_days DayZero = sys_days{std::chrono::year{1899} / 12 / 30};

// value ÷ unit rounded down, for a positive unit.
constexpr std::int64_t FloorDivide(std::int64_t value, std::int64_t unit) {
    // Division truncates toward zero, so a negative remainder means the quotient is one too high:
    // -1 by 1000 gives 0 with remainder -1, hence -1. Times before DayZero thus land in the right
    // second.
    return value / unit - (value % unit < 0 ? 1 : 0);
}

}  // namespace

double EncodeDate(int year, int month, int day) {
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // The month is checked as an int because std::chrono::month need not hold values past 255;
    // ok() then refuses days such as 31 April.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || !date.ok())
        throw EConvertError("Invalid argument to date encode");
    return static_cast<double>((sys_days{date} - DayZero).count());
}

double EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    const std::int64_t ms = hour * 3'600'000LL + minute * 60'000LL + second * 1'000LL + millisecond;
    return static_cast<double>(ms) / static_cast<double>(MsPerDay);
}

bool BeforeYear10000(double value) {
    // Far enough past the limit, the value is past it whatever the rounding
    // (and DateTimeToMs is only exact below that).
    if (!(value < static_cast<double>(2 * FirstDayPastYear9999))) return false;
    // Negative values are settled first, so DateTimeToMs is called only from 0 up; NaN has already
    // given false above.
    return value < 0 || DateTimeToMs(value) < FirstDayPastYear9999 * MsPerDay;
}

void TRecTimeText::Write(std::int64_t ms, char* out) {
    const std::int64_t second = FloorDivide(ms, 1000);
    if (second == Second) return;
    Second = second;
    const std::int64_t minute = FloorDivide(second, 60);
    if (minute == Minute) {
        WriteTwoDigits(static_cast<unsigned>(second - minute * 60), out + 17);
        return;
    }
    Minute = minute;
    const std::int64_t day = FloorDivide(second, SecondsPerDay);
    const auto secondOfDay = static_cast<unsigned>(second - day * SecondsPerDay);
    if (day != Day) {
        Day = day;
        const year_month_day date{DayZero + days(day)};
        const int year = static_cast<int>(date.year());
        // The pair table ends at 99, so the year has to lie between 0 and 9999.
        WriteTwoDigits(static_cast<unsigned>(year / 100), out);
        WriteTwoDigits(static_cast<unsigned>(year % 100), out + 2);
        out[4] = '/';
        WriteTwoDigits(static_cast<unsigned>(date.month()), out + 5);
        out[7] = '/';
        WriteTwoDigits(static_cast<unsigned>(date.day()), out + 8);
        out[10] = ' ';
    }
    // Second 45,296 of a day gives 12, then 754 % 60 = 34, then 56.
    WriteTwoDigits(secondOfDay / 3600, out + 11);
    out[13] = ':';
    WriteTwoDigits(secondOfDay / 60 % 60, out + 14);
    out[16] = ':';
    WriteTwoDigits(secondOfDay % 60, out + 17);
}

std::string FormatRecTime(std::int64_t ms) {
    std::string text(RecTimeTextLength, ' ');
    TRecTimeText().Write(ms, text.data());
    return text;
}

}  // namespace conversion
