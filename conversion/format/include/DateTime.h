// Date-time values as the table's time column counts them: a double of days
// since 30 December 1899, its fraction the time of day.
#pragma once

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

constexpr std::int64_t SecondsPerDay = 86'400;
constexpr std::int64_t MsPerDay = SecondsPerDay * 1000;
// Day number of 10000-01-01: the first day the four-digit year cannot show.
constexpr std::int64_t FirstDayPastYear9999 = 2'958'466;

// Year 1-9999, month 1-12, day within the month (Gregorian leap years);
// throws EConvertError("Invalid argument to date encode") otherwise.
double EncodeDate(int year, int month, int day);
// Hour 0-23, minute 0-59, second 0-59, millisecond 0-999;
// throws EConvertError("Invalid argument to time encode") otherwise.
double EncodeTime(int hour, int minute, int second, int millisecond);

// True when a date-time value, in whole milliseconds, is before 10000-01-01;
// false for values past it, however far, and for NaN.
bool BeforeYear10000(double value);

// "yyyy/mm/dd hh:nn:ss" for whole milliseconds within years 1-9999, the
// milliseconds dropped: the time text of a record taken then.
std::string FormatRecTime(std::int64_t ms);

}  // namespace conversion
