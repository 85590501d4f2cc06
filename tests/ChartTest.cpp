#include "Chart.h"
#include "ChartEnvelope.h"
#include "ChartSvg.h"
#include "ChartTimeAxis.h"
#include "DateTime.h"
#include "RecordSelection.h"
#include "RecordingLook.h"
#include "TimeText.h"

#include "TestKit.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace conversion;

namespace {

std::int64_t MsAt(int year, int month, int day, int hour, int minute, int second) {
    return DateTimeToMs(EncodeDate(year, month, day) + EncodeTime(hour, minute, second, 0));
}

}  // namespace

// The windows of readings and the pixel columns cut the records at
// different places; every column must still get exactly its own readings.
TEST(ChartEnvelope, EachColumnHoldsTheRangeOfItsOwnReadings) {
    struct Row {
        std::uint32_t Records, First, Count, Columns;
    } const rows[] = {
        {200'003, 0, 200'003, 1104},  // several windows, uneven columns
        {200'003, 70'000, 100'001, 333},  // a selection that starts inside a window
        {5, 0, 5, 400},               // fewer records than columns
        {0, 0, 0, 400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.Records) + " records, " + std::to_string(row.Columns) + " columns");
        testkit::TTempDir dir;
        tools::TGeneratedHis his = testkit::SmallHis(2, row.Records, 3);
        if (row.Records > 0) {
            his.Channels[1].Samples.assign(row.Records, 30'000);
            his.Channels[1].Samples[row.First + row.Count / 3] = 65535;  // a spike one sample wide
            his.Channels[1].Samples[row.First + row.Count / 2] = 0;
        }
        tools::WriteHisFile(dir.File("in.HIS"), his);
        const THisData data = *ReadHisFile(dir.File("in.HIS"));
        const auto drawn = ChartEnvelope(data, TRecordSelection{row.First, row.Count, {1, 0}}, row.Columns);
        const auto& envelopes = *drawn;
        ASSERT_EQ(envelopes.size(), 2u);
        EXPECT_EQ(envelopes[0].Channel, 1);
        for (const TChannelEnvelope& envelope : envelopes) {
            std::vector<TEnvelopeColumn> expected(row.Columns);
            const std::vector<std::uint16_t>& samples = his.Channels[static_cast<std::size_t>(envelope.Channel)].Samples;
            for (std::uint64_t j = 0; j < row.Count; ++j) {
                TEnvelopeColumn& column = expected[j * row.Columns / row.Count];
                column.Lowest = std::min(column.Lowest, samples[row.First + j]);
                column.Highest = std::max(column.Highest, samples[row.First + j]);
            }
            ASSERT_EQ(envelope.Columns.size(), row.Columns);
            for (std::uint32_t c = 0; c < row.Columns; ++c) {
                ASSERT_EQ(envelope.Columns[c].Lowest, expected[c].Lowest) << "column " << c;
                ASSERT_EQ(envelope.Columns[c].Highest, expected[c].Highest) << "column " << c;
            }
        }
        if (row.Count > 10) {
            // The spike and the dip reach the edges of their columns, and only those.
            const std::vector<TEnvelopeColumn>& flat = envelopes[0].Columns;
            EXPECT_EQ(std::count_if(flat.begin(), flat.end(), [](auto c) { return c.Highest == 65535; }), 1);
            EXPECT_EQ(std::count_if(flat.begin(), flat.end(), [](auto c) { return c.Lowest == 0; }), 1);
        }
    }
}

TEST(ChartTimeAxis, LabelsMatchTheSpan) {
    struct Row {
        const char* Span;
        std::int64_t FirstMs;
        double SpanMs;
        std::vector<std::string> Labels;  // each with its date after a "|" where it has one
    } const rows[] = {
        {"an hour", MsAt(2024, 3, 18, 8, 0, 0), 3'600'000.0,
         {"08:00|2024/03/18", "08:05", "08:10", "08:15", "08:20", "08:25", "08:30", "08:35", "08:40", "08:45",
          "08:50", "08:55", "09:00"}},
        {"two hours over midnight", MsAt(2004, 10, 20, 23, 0, 0), 7'200'000.0,
         {"23:00|2004/10/20", "23:10", "23:20", "23:30", "23:40", "23:50", "00:00|2004/10/21", "00:10", "00:20",
          "00:30", "00:40", "00:50", "01:00"}},
        {"40 seconds, not on a whole second", MsAt(2004, 10, 20, 14, 5, 0) + 500, 40'000.0,
         {"14:05:05|2004/10/20", "14:05:10", "14:05:15", "14:05:20", "14:05:25", "14:05:30", "14:05:35",
          "14:05:40"}},
        {"ten days", MsAt(2023, 12, 28, 12, 0, 0), 10 * 86'400'000.0,
         {"2023/12/29", "2023/12/30", "2023/12/31", "2024/01/01", "2024/01/02", "2024/01/03", "2024/01/04",
          "2024/01/05", "2024/01/06", "2024/01/07"}},
        {"forty days", MsAt(2023, 12, 28, 12, 0, 0), 40 * 86'400'000.0,
         {"2023/12/30", "2024/01/06", "2024/01/13", "2024/01/20", "2024/01/27", "2024/02/03"}},
        {"no length", MsAt(2004, 10, 20, 14, 5, 7), 0.0, {"14:05:07|2004/10/20"}},
    };
    for (const Row& row : rows) {
        const std::vector<TTimeTick> ticks = TimeTicks(row.FirstMs, row.SpanMs, 1104);
        std::vector<std::string> labels;
        double last = -1;
        for (const TTimeTick& tick : ticks) {
            labels.push_back(tick.Label + (tick.Date.empty() ? "" : "|" + tick.Date));
            EXPECT_GT(tick.Position, last) << row.Span;
            EXPECT_LE(tick.Position, 1.0) << row.Span;
            last = tick.Position;
        }
        EXPECT_EQ(labels, row.Labels) << row.Span;
    }
    // 23:10 lies a twelfth of the way along the two hours from 23:00.
    EXPECT_DOUBLE_EQ(TimeTicks(MsAt(2004, 10, 20, 23, 0, 0), 7'200'000.0, 1104)[1].Position, 1.0 / 12);
}

// A title comes from a file name, which may hold any bytes; the chart must
// stay well-formed XML in UTF-8 whatever they are. Found by fuzzing: overlong
// forms, surrogates, values past U+10FFFF and U+FFFE went into the picture
// as they were, and XML readers refused it.
TEST(ChartSvg, TitleBytesThatXmlCannotHoldAreReplaced) {
    struct Row {
        const char* Title;
        const char* Shown;
    } const rows[] = {
        {"run.HIS", "run.HIS"},
        {"<a&b>\"'", "&lt;a&amp;b&gt;&quot;&apos;"},
        {"\xE8\xA8\x98\xF0\x9F\x98\x80", "\xE8\xA8\x98\xF0\x9F\x98\x80"},  // 記 and an emoji
        {"a\x01\tb", "a?\tb"},
        {"\xFF", "?"},
        {"\xC0\xAF", "??"},              // an overlong "/"
        {"\xE0\x80\xAF", "???"},        // the same in three bytes
        {"\xED\xA0\x80", "???"},        // a surrogate
        {"\xF4\x90\x80\x80", "????"},  // past U+10FFFF
        {"\xF5\x80\x80\x80", "????"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", "??????"},  // U+FFFE and U+FFFF, not XML characters
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},        // U+FFFD is one
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Title);
        TChart chart;
        chart.Title = row.Title;
        const std::string svg = ChartSvg(chart);
        EXPECT_NE(svg.find(std::string("<tspan font-weight=\"bold\">") + row.Shown + "</tspan>"), std::string::npos)
            << svg.substr(0, 400);
    }
}

// What a chart shows is a run of records and some channels; the buckets of
// --every do not change it and are not walked. Found by fuzzing: a file of
// 32 bytes declaring 2^32 - 1 records one second apart, with --every 1s,
// kept the selection busy for hours, counting one bucket per record twice.
TEST(RecordSelection, BucketsAreNotWalkedToChooseTheRecords) {
    testkit::TTempDir dir;
    tools::TGeneratedHis his = testkit::SmallHis(0, 0);
    his.SampleCount = 0xFFFF'FFFFu;
    his.SampleInterval = 256;
    tools::WriteHisFile(dir.File("in.HIS"), his);
    const THisData data = *ReadHisFile(dir.File("in.HIS"));
    TTableShape shape;
    shape.EverySeconds = 1;
    shape.HasFrom = true;
    shape.FromSecond = static_cast<std::int64_t>(EncodeDate(2004, 10, 20)) * SecondsPerDay + 14 * 3600 + 5 * 60 + 10;
    const auto selected = RangeSelection(data, shape);
    ASSERT_TRUE(static_cast<bool>(selected));
    EXPECT_EQ(selected->FirstRecord, 10u);
    EXPECT_EQ(selected->RecordCount, 0xFFFF'FFFFu - 10);
}

// The window's look at a recording reads each reading once for both the
// statistics and the chart, and gets what --info and --chart get.
TEST(RecordingLook, AgreesWithTheStatisticsAndTheChartReadApart) {
    testkit::TTempDir dir;
    tools::TGeneratedHis his = testkit::SmallHis(3, 200'003, 7);
    his.Channels[2].Samples[1234] = 65535;
    his.Channels[0].Samples[99] = 0;
    tools::WriteHisFile(dir.File("in.HIS"), his);
    const THisData data = *ReadHisFile(dir.File("in.HIS"));
    const TRecordSelection selection{1000, 150'000, {0, 2}};

    std::vector<std::uint64_t> done;
    const auto outcome = LookAtRecording(data, selection, 900, "in.HIS", [&](std::uint64_t read, std::uint64_t total) {
        EXPECT_EQ(total, 300'000u);
        done.push_back(read);
        return true;
    });
    ASSERT_TRUE(outcome) << outcome.Fault().Cause;
    ASSERT_TRUE(*outcome);
    const TRecordingLook& look = **outcome;
    ASSERT_TRUE(look.HasChart);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.front(), 0u);
    EXPECT_EQ(done.back(), 300'000u);

    const auto facts = *GatherRecordingFacts(data, selection);
    const TRecordingFacts& looked = look.Facts;
    ASSERT_TRUE(looked.Times && facts.Times);
    EXPECT_EQ(looked.Times->FirstRecord, facts.Times->FirstRecord);
    EXPECT_EQ(looked.Times->LastRecord, facts.Times->LastRecord);
    EXPECT_EQ(looked.Times->DurationTicks, facts.Times->DurationTicks);
    ASSERT_EQ(looked.Channels.size(), facts.Channels.size());
    for (std::size_t i = 0; i < facts.Channels.size(); ++i) {
        EXPECT_EQ(looked.Channels[i].Channel, facts.Channels[i].Channel);
        EXPECT_EQ(looked.Channels[i].Mean, facts.Channels[i].Mean);
        EXPECT_EQ(looked.Channels[i].Minimum, facts.Channels[i].Minimum);
        EXPECT_EQ(looked.Channels[i].AtFloor, facts.Channels[i].AtFloor);
        EXPECT_EQ(looked.Channels[i].AtCeiling, facts.Channels[i].AtCeiling);
    }
    EXPECT_EQ(ChartSvg(look.Chart), *DrawChart(data, selection, 900, "in.HIS"));

    // Stopped part-way, it gives nothing and reads no further.
    std::uint64_t lastAsked = 0;
    const auto stopped = LookAtRecording(data, selection, 900, "in.HIS", [&](std::uint64_t read, std::uint64_t) {
        lastAsked = read;
        return read < 100'000;
    });
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(*stopped);
    EXPECT_LT(lastAsked, 200'000u);
}
