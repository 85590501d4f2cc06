/*
 * Turns calendar dates and clock times into day-number doubles and back into text. The whole part
 * counts days from 1899-12-30 and the fraction is the share of a day, so EncodeDate plus
 * EncodeTime gives one value; DateTimeToMs scales it to whole milliseconds, and FormatRecTime
 * splits those into day and time of day for the two text writers. Only the encoders check their
 * input and throw; the text writers put unterminated characters into a buffer the caller provides.
 */
#include "DateTime.h"

#include <cmath>

namespace conversion {
namespace {

// Day number of 1970-01-01 counted from 1899-12-30.
constexpr std::int64_t UnixEpochDay = 25'569;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so a leap day is the last day of its year: January 1970 counts as
    // month 10 of 1969.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468;
}

void TwoDigits(int value, char* out) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

double EncodeDate(int year, int month, int day) {
    // The month is tested before DaysInMonth runs, because that indexes a 12-entry table with
    // month - 1.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError("Invalid argument to date encode");
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                               UnixEpochDay);
}

double EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw EConvertError("Invalid argument to time encode");
    const std::int64_t ms = hour * 3'600'000LL + minute * 60'000LL + second * 1'000LL + millisecond;
    return static_cast<double>(ms) / static_cast<double>(MsPerDay);
}

std::int64_t DateTimeToMs(double value) {
    // nearbyint rounds in the current mode, which is to-nearest, ties to even.
    return static_cast<std::int64_t>(std::nearbyint(value * static_cast<double>(MsPerDay)));
}

TCivilDate CivilFromDayNumber(std::int64_t dayNumber) {
    const std::int64_t z = dayNumber - UnixEpochDay + 719'468;
    // Division truncates toward zero, so a negative z is shifted first to round down: z = -1 gives
    // era -1, not 0.
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const auto doe = static_cast<unsigned>(z - era * 146'097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

void FormatDateText(std::int64_t dayNumber, char* out) {
    const TCivilDate date = CivilFromDayNumber(dayNumber);
    TwoDigits(date.Year / 100, out);
    TwoDigits(date.Year % 100, out + 2);
    out[4] = '/';
    TwoDigits(date.Month, out + 5);
    out[7] = '/';
    TwoDigits(date.Day, out + 8);
}

void FormatTimeText(std::int64_t msOfDay, char* out) {
    const auto seconds = static_cast<int>(msOfDay / 1000);
    TwoDigits(seconds / 3600, out);
    out[2] = ':';
    TwoDigits(seconds / 60 % 60, out + 3);
    out[5] = ':';
    TwoDigits(seconds % 60, out + 6);
}

std::string FormatRecTime(std::int64_t ms) {
    std::string text(RecTimeTextLength, ' ');
    std::int64_t day = ms / MsPerDay;
    std::int64_t msOfDay = ms % MsPerDay;
    // The remainder takes the sign of ms: for ms = -1 it is -1, which becomes the last millisecond
    // of day -1, 1899/12/29.
    if (msOfDay < 0) {
        msOfDay += MsPerDay;
        --day;
    }
    // Index 10 keeps its fill space between the ten date characters and the time, as does the text
    // after index 18.
    FormatDateText(day, text.data());
    FormatTimeText(msOfDay, text.data() + 11);
    return text;
}

}  // namespace conversion
