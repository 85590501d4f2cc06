// The values of a table's shape as typed, read and written back.
#include "ShapeValues.h"

#include <gtest/gtest.h>

namespace {

// Seconds from 1899-12-30 00:00:00.
constexpr std::int64_t Day20040101 = 37'987;

}  // namespace

// Three parsers are tested the same way: a table of texts, whether each is accepted, and the value
// expected if so. A refused text must give an empty optional, not a default value.
TEST(ShapeValues, ReadsTimesChannelListsAndDurations) {
    // The two date separators must agree, and every part needs its full number of digits. The time
    // may be left out whole but not cut short, so "2004/01/01T" and "2004/01/01 00:00" are
    // refused. 2004 is a leap year, which puts 31 December 365 days after 1 January.
    struct TimeRow {
        const char* Text;
        bool Ok;
        // Ignored in rows that are to be refused, where it is 0.
        std::int64_t Second;
    } const times[] = {
        {"2004/01/01 00:00:00", true, Day20040101 * 86'400},
        {"2004-01-01 00:00:01", true, Day20040101 * 86'400 + 1},
        {"2004-01-01T23:59:59", true, Day20040101 * 86'400 + 86'399},
        {"2004/01/01T10:00:00", true, Day20040101 * 86'400 + 36'000},
        {"2004/01-01 00:00:00", false, 0},
        {"2004/02/30 00:00:00", false, 0},
        {"2004/01/01 24:00:00", false, 0},
        {"2004/01/01 00:60:00", false, 0},
        {"2004/01/01 0:00:00", false, 0},
        {"2004/01/01", true, Day20040101 * 86'400},
        {"2004-01-01", true, Day20040101 * 86'400},
        {"2004-12-31", true, (Day20040101 + 365) * 86'400},
        {"2004/01-01", false, 0},
        {"2004-02-30", false, 0},
        {"2004/1/01", false, 0},
        {"2004/01/01 ", false, 0},
        {"2004/01/01T", false, 0},
        {"2004/01/01 00:00", false, 0},
        {"0000/01/01 00:00:00", false, 0},
    };
    for (const TimeRow& row : times) {
        const auto second = conversion::ParseShapeTime(row.Text);
        EXPECT_EQ(second.has_value(), row.Ok) << row.Text;
        if (row.Ok) {
            EXPECT_EQ(*second, row.Second) << row.Text;
        }
    }

    // Lists come back sorted and without duplicates: "5,1" gives 1 and 5, and "2-2,2" gives a
    // single 2. Channel 12 is the highest accepted, a range must not run backwards, and a comma or
    // dash needs a number on both sides.
    struct ListRow {
        const char* Text;
        std::vector<int> Numbers;  // empty: refused
    } const lists[] = {
        {"1", {1}},         {"1,3-5", {1, 3, 4, 5}}, {"5,1", {1, 5}}, {"2-2,2", {2}}, {"12", {12}},
        {"0", {}},          {"13", {}},              {"3-1", {}},     {"1,", {}},     {",1", {}},
        {"1-", {}},         {"a", {}},               {"", {}},        {"1 ,2", {}},   {"-3", {}},
    };
    for (const ListRow& row : lists) {
        const auto numbers = conversion::ParseChannelList(row.Text);
        EXPECT_EQ(numbers.has_value(), !row.Numbers.empty()) << row.Text;
        // The optional is opened only when it holds a list. A text wrongly refused has already
        // failed the check above.
        if (numbers) {
            EXPECT_EQ(*numbers, row.Numbers) << row.Text;
        }
    }

    // Zero can stand for a refusal because "0s" is itself refused. The upper limit is a day in
    // whatever unit it is written: "24h" and "86400s" pass, while "25h" does not. Units are lower
    // case and "m" is not one of them. The twenty nines overflow 64 bits and must be refused, not
    // wrapped round to some small number.
    struct DurationRow {
        const char* Text;
        std::int64_t Seconds;  // 0: refused
    } const durations[] = {
        {"10s", 10}, {"1min", 60}, {"1h", 3600}, {"24h", 86'400}, {"90min", 5400}, {"86400s", 86'400},
        {"0s", 0},   {"25h", 0},   {"1m", 0},    {"10", 0},       {"s", 0},        {"1.5h", 0},
        {"-1s", 0},  {"1 min", 0}, {"1H", 0},    {"99999999999999999999s", 0},
    };
    for (const DurationRow& row : durations) {
        const auto seconds = conversion::ParseBucketLength(row.Text);
        EXPECT_EQ(seconds.has_value(), row.Seconds > 0) << row.Text;
        if (seconds) {
            EXPECT_EQ(*seconds, row.Seconds) << row.Text;
        }
    }
}

// These parsers take exact, lower-case words and undecorated digits. A different case, a space or
// a thousands comma is refused, not tidied up.
TEST(ShapeValues, ReadsTheOtherValues) {
    using conversion::TAggregate;
    struct AggregateRow {
        const char* Text;
        TAggregate Aggregate;
    } const aggregates[] = {{"mean", TAggregate::Mean},
                            {"min", TAggregate::Min},
                            {"max", TAggregate::Max},
                            {"first", TAggregate::First},
                            {"last", TAggregate::Last}};
    // An empty optional is unequal to every value, so this single comparison also shows that the
    // word was accepted.
    for (const AggregateRow& row : aggregates) EXPECT_EQ(conversion::ParseAggregate(row.Text), row.Aggregate) << row.Text;
    for (const char* bad : {"Max", "average", ""}) EXPECT_FALSE(conversion::ParseAggregate(bad)) << bad;
    EXPECT_EQ(conversion::ParseSplitRows("1048575"), 1'048'575u);
    // This is the largest 32-bit unsigned number. One more, 4294967296, is among the refusals
    // below and must not wrap to 0.
    EXPECT_EQ(conversion::ParseSplitRows("4294967295"), 4'294'967'295u);
    for (const char* bad : {"0", "4294967296", "1,000", " 5", ""}) EXPECT_FALSE(conversion::ParseSplitRows(bad)) << bad;
    EXPECT_EQ(conversion::ParseTableFormat("csv"), conversion::TTableFormat::Csv);
    EXPECT_EQ(conversion::ParseTableFormat("xlsx"), conversion::TTableFormat::Xlsx);
    EXPECT_FALSE(conversion::ParseTableFormat("CSV"));
    // A tab is awkward to type on a command line, so it has two spellings, the word and the
    // backslash form.
    EXPECT_EQ(conversion::ParseDelimiter("tab"), '\t');
    EXPECT_EQ(conversion::ParseDelimiter("\\t"), '\t');
    EXPECT_EQ(conversion::ParseDelimiter("|"), '|');
    // A delimiter is a single byte. The two-byte UTF-8 letter is refused like ";;", the quote is
    // taken by CSV's own quoting, and a line feed would break up the lines.
    for (const char* bad : {"\"", "", ";;", "\xC3\xA4", "\n"}) EXPECT_FALSE(conversion::ParseDelimiter(bad)) << bad;
}

// What a shape holds is shown in the form the parsers take, so a value
// shown back reads as the same value.
TEST(ShapeValues, ValuesShownBackReadTheSame) {
    // The first and last second of a day, where a slip in splitting days from seconds would show.
    for (const std::int64_t second : {Day20040101 * 86'400, Day20040101 * 86'400 + 86'399}) {
        const std::string text = conversion::ShapeTimeText(second);
        EXPECT_EQ(conversion::ParseShapeTime(text), second) << text;
    }
    // 3,661 seconds are one hour, one minute and one second, so each part of the time is tested
    // along with its leading zero.
    EXPECT_EQ(conversion::ShapeTimeText(Day20040101 * 86'400 + 3'661), "2004/01/01 01:01:01");

    // Three or more neighbouring channels are written as a range, while two stay a plain list: 7
    // and 8 come out as "7,8" and not "7-8".
    struct ListRow {
        std::vector<int> Numbers;
        const char* Text;
    } const lists[] = {{{1}, "1"}, {{1, 2}, "1,2"}, {{1, 3, 4, 5}, "1,3-5"}, {{1, 2, 3, 7, 8, 12}, "1-3,7,8,12"}};
    for (const ListRow& row : lists) {
        EXPECT_EQ(conversion::ChannelListText(row.Numbers), row.Text);
        EXPECT_EQ(conversion::ParseChannelList(row.Text), row.Numbers) << row.Text;
    }
    // The text uses the largest unit that divides the length evenly. 5,400 s is 90 whole minutes
    // but not whole hours, so it reads "90min"; 90 s is not whole minutes and stays "90s".
    struct LengthRow {
        std::int64_t Seconds;
        const char* Text;
    } const lengths[] = {{1, "1s"}, {90, "90s"}, {600, "10min"}, {5400, "90min"}, {3600, "1h"}, {86'400, "24h"}};
    for (const LengthRow& row : lengths) {
        EXPECT_EQ(conversion::BucketLengthText(row.Seconds), row.Text);
        EXPECT_EQ(conversion::ParseBucketLength(row.Text), row.Seconds) << row.Text;
    }
    // The written form itself is left open here. It just has to lead back to the same character,
    // which matters most for the tab.
    for (const char delimiter : {',', ';', '\t', '|'})
        EXPECT_EQ(conversion::ParseDelimiter(conversion::DelimiterText(delimiter)), delimiter);
}

// The caller supplies the label, so the same wording serves an option such as "--every" and a
// field called "From". What was typed is quoted, followed by the form expected for that kind of
// value.
TEST(ShapeValues, ARefusalNamesTheFieldAndWhatItMustBe) {
    EXPECT_EQ(conversion::BadShapeValueMessage("--every", "1d", conversion::TShapeValue::Every),
              "--every: \"1d\" is not a whole number of s, min or h from 1s to 24h, like \"10s\", \"1min\" or \"1h\"");
    EXPECT_EQ(conversion::BadShapeValueMessage("From", "x", conversion::TShapeValue::Time),
              "From: \"x\" is not a time like \"2024/03/18 08:00:00\" (YYYY/MM/DD hh:mm:ss)");
}
