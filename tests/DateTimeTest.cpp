/*
 * Checks the chain from calendar values to displayed text: dates and times are encoded as days in
 * a double, rounded to whole milliseconds and rendered as a record time. The rendered text is
 * compared with the standard library's calendar, and the writer that reuses its text is compared
 * with fresh rendering. The bound at the year 10000 is tested separately, because rounding decides
 * on which side of it a value falls.
 */
#include "DateTime.h"
#include "TimeText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

using namespace conversion;

// Leap years follow the Gregorian rule: 1900 is not one, while 2000 is, being divisible by 400.
// Years outside 1 to 9999 are refused.
TEST(DateTime, EncodeDateChecksTheCalendar) {
    struct Row {
        int Year, Month, Day;
        bool Valid;
    } const rows[] = {
        {2004, 2, 29, true},  {2003, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
        {2004, 4, 31, false}, {2004, 12, 31, true}, {2004, 0, 1, false},  {2004, 13, 1, false},
        {2004, 1, 0, false},  {0, 1, 1, false},     {9999, 12, 31, true}, {10000, 1, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.Year) + "-" + std::to_string(row.Month) + "-" + std::to_string(row.Day));
        if (row.Valid) {
            EXPECT_NO_THROW(EncodeDate(row.Year, row.Month, row.Day));
        } else {
            try {
                EncodeDate(row.Year, row.Month, row.Day);
                ADD_FAILURE() << "no error";
            } catch (const EConvertError& error) {
                EXPECT_STREQ(error.what(), "Invalid argument to date encode");
            }
        }
    }
    // Day 0 is 1899/12/30, and later dates count whole days from it.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(2004, 10, 20), 38280.0);
    EXPECT_EQ(EncodeDate(9999, 12, 31) + 1, static_cast<double>(FirstDayPastYear9999));
}

TEST(DateTime, EncodeTimeChecksTheClock) {
    EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    // An exact comparison works here because the milliseconds are whole numbers and are divided
    // only once.
    EXPECT_EQ(EncodeTime(14, 5, 0, 0), (14 * 3600000.0 + 5 * 60000.0) / 86400000.0);
    for (auto [h, m, s] : {std::tuple{24, 0, 0}, {0, 60, 0}, {0, 0, 60}, {-1, 0, 0}})
        EXPECT_THROW(
            {
                try {
                    // The inner catch checks the text and throws the error on, so that the outer
                    // macro can check its type. Hour 24 and second 60 are refused, as is a
                    // negative hour.
                    EncodeTime(h, m, s, 0);
                } catch (const EConvertError& error) {
                    EXPECT_STREQ(error.what(), "Invalid argument to time encode");
                    throw;
                }
            },
            EConvertError);
}

TEST(DateTime, RendersDaysAgainstTheStandardCalendar) {
    using namespace std::chrono;
    // Every day of 2000-2300 and the last day the four-digit year can show.
    for (std::int64_t day = 36526; day < 146'000; day += 1) {
        // Day 25569 is 1970/01/01, where sys_days starts, so the subtraction moves from one day
        // count to the other. The first day of the loop, 36526, is 2000/01/01.
        const year_month_day date{sys_days{} + days(day - 25569)};
        char expected[32];
        std::snprintf(expected, sizeof expected, "%04d/%02u/%02u 00:00:00", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        ASSERT_EQ(FormatRecTime(day * MsPerDay), expected) << day;
    }
    EXPECT_EQ(FormatRecTime(FirstDayPastYear9999 * MsPerDay - 1), "9999/12/31 23:59:59");
}

TEST(DateTime, MillisecondsRoundToNearestTiesToEven) {
    EXPECT_EQ(DateTimeToMs(0.5 / 86400000.0 * 2), 1);
    EXPECT_EQ(DateTimeToMs(38280.0 + EncodeTime(23, 59, 59, 999)), 38280 * MsPerDay + 86'399'999);
    // Half a millisecond: 1.5 and 2.5 go to 2.
    EXPECT_EQ(DateTimeToMs(1.5 / 86400000.0), 2);
    // This value separates the rules: rounding halves upwards would give 3.
    EXPECT_EQ(DateTimeToMs(2.5 / 86400000.0), 2);
    // The seconds shown drop the milliseconds.
    EXPECT_EQ(FormatRecTime(38280 * MsPerDay + 59'999), "2004/10/20 00:00:59");
}

// The writer lives through all the steps, so anything it carries over from the previous time must
// not show in the next text. Question marks fill the text at first and would reveal a position
// that was not written.
TEST(DateTime, ATimeTextWrittenOverAndOverIsTheFreshTextEachTime) {
    // Steps within a second, a minute, a day and across them, forwards and
    // back, as one writer sees them in one text.
    const std::int64_t steps[] = {0, 1, 999, 1, 1000, 58'000, 1'000, 60'000, -1'000, 3'600'000, MsPerDay, -61'000,
                                  MsPerDay - 1, 1, 59'999, 30 * MsPerDay, -400 * MsPerDay, 123'456'789};
    TRecTimeText writer;
    std::string text(RecTimeTextLength, '?');
    // Two seconds before midnight, so the first five steps already cross into 2004/10/20. The time
    // is not reset between rounds, and each round meets the same steps from another starting
    // point.
    std::int64_t ms = 38280 * MsPerDay - 2'000;
    for (int round = 0; round < 3; ++round) {
        for (const std::int64_t step : steps) {
            ms += step;
            writer.Write(ms, text.data());
            ASSERT_EQ(text, FormatRecTime(ms)) << ms;
        }
    }
}

// The bound applies to the rounded millisecond: 0.6 ms before the limit rounds down to
// 23:59:59.999 and is accepted, while 0.4 ms before it rounds up into 10000. Infinity and NaN
// count as not before, and there is no lower bound.
TEST(DateTime, TheYear10000StartsAtItsFirstWholeMillisecond) {
    const double limit = static_cast<double>(FirstDayPastYear9999);
    const double ms = 1.0 / static_cast<double>(MsPerDay);  // a double's step here is 0.04 ms
    struct Row {
        double Value;
        bool Before;
    } const rows[] = {
        {0, true},
        {limit - ms, true},  // 9999/12/31 23:59:59.999
        {limit - 0.6 * ms, true},
        {limit - 0.4 * ms, false},  // rounds to the first millisecond of 10000
        {limit, false},
        {2 * limit, false},
        {1e300, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::nan(""), false},
        {-1e300, true},
    };
    for (const Row& row : rows) EXPECT_EQ(BeforeYear10000(row.Value), row.Before) << std::hexfloat << row.Value;
}
