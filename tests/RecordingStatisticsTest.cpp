#include "RecordingStatistics.h"

#include "ReferenceConversion.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace conversion;

namespace {

// One channel's column of the reference table, over records
// [first, first + count): the 12-character texts as the table holds them.
std::vector<std::string> TableColumn(const std::vector<unsigned char>& table, int channel, std::uint32_t first,
                                     std::uint32_t count) {
    const std::size_t headerLength = table[8] | std::size_t{table[9]} << 8, recordLength = table[10] | std::size_t{table[11]} << 8;
    std::vector<std::string> texts;
    for (std::uint32_t k = first; k < first + count; ++k) {
        const std::size_t at = headerLength + k * recordLength + 25 + 12 * static_cast<std::size_t>(channel);
        texts.emplace_back(table.begin() + static_cast<std::ptrdiff_t>(at), table.begin() + static_cast<std::ptrdiff_t>(at + 12));
    }
    return texts;
}

// What the statistics must say, worked out from the table's column alone
// (the mean of the shown texts is within 0.00005 of the exact mean) and the
// counts of raw 0 and 65535 from the readings the fixture was made with.
void ExpectStatisticsOfTable(const TChannelStatistics& statistics, const std::vector<std::string>& column,
                             const std::vector<std::uint16_t>& raw) {
    std::uint64_t empty = 0;
    double minimum = std::numeric_limits<double>::infinity(), maximum = -minimum, sum = 0;
    std::string minimumText, maximumText;
    for (const std::string& text : column) {
        if (text == std::string(12, ' ')) {
            ++empty;
            continue;
        }
        const double shown = std::stod(text);
        sum += shown;
        if (shown < minimum) minimum = shown, minimumText = text;
        if (shown > maximum) maximum = shown, maximumText = text;
    }
    EXPECT_EQ(statistics.Readings, column.size());
    EXPECT_EQ(statistics.Empty, empty);
    EXPECT_EQ(statistics.AtFloor, static_cast<std::uint64_t>(std::count(raw.begin(), raw.end(), 0)));
    EXPECT_EQ(statistics.AtCeiling, static_cast<std::uint64_t>(std::count(raw.begin(), raw.end(), 65535)));
    if (empty == column.size()) {
        EXPECT_TRUE(std::isnan(statistics.Minimum) && std::isnan(statistics.Maximum) && std::isnan(statistics.Mean));
        return;
    }
    EXPECT_EQ(tools::ReferenceValueText(statistics.Minimum), minimumText);
    EXPECT_EQ(tools::ReferenceValueText(statistics.Maximum), maximumText);
    const double mean = sum / static_cast<double>(column.size() - empty);
    EXPECT_NEAR(statistics.Mean, mean, 0.00005 + std::fabs(mean) * 1e-12);
}

struct TFixture {
    tools::TGeneratedHis His;
    testkit::TTempDir Dir;
    std::vector<unsigned char> Table;
    THisData Data;

    explicit TFixture(tools::TGeneratedHis his) : His(std::move(his)) {
        tools::WriteHisFile(Dir.File("in.HIS"), His);
        Table = tools::ReferenceConversion(tools::BuildHisBytes(His)).Bytes;
        Data = *ReadHisFile(Dir.File("in.HIS"));
    }
};

// Readings at the floor and the ceiling; a channel whose large values do
// not fit in the field (low 0, high 10^13: from raw 6554 on the integer part
// has 13 digits), a falling one (high below low) and one whose limits are
// not numbers, so that every field is empty.
tools::TGeneratedHis EdgeHis() {
    tools::TGeneratedHis his = testkit::SmallHis(4, 1000, 5);
    his.Channels[0].Low = -20, his.Channels[0].High = 120;
    his.Channels[1].Low = 0, his.Channels[1].High = 1e13f;
    his.Channels[2].Low = 100, his.Channels[2].High = -50;
    his.Channels[3].Low = std::numeric_limits<float>::quiet_NaN();
    for (const std::size_t k : {0u, 17u, 500u, 999u}) his.Channels[0].Samples[k] = 0;
    for (const std::size_t k : {3u, 600u}) his.Channels[0].Samples[k] = 65535;
    for (const std::size_t k : {40u, 41u}) his.Channels[2].Samples[k] = 65535;
    his.Channels[2].Samples[900] = 0;
    for (std::size_t k = 0; k < 100; ++k) his.Channels[1].Samples[k] = static_cast<std::uint16_t>(k * 60);
    return his;
}

}  // namespace

TEST(RecordingStatistics, AgreeWithTheTableOfEveryChannel) {
    for (const tools::TGeneratedHis& his : {EdgeHis(), testkit::SmallHis(1, 300, 9)}) {
        TFixture fixture(his);
        const auto statistics = ChannelStatistics(fixture.Data, WholeRecording(fixture.Data));
        const auto& channels = *statistics;
        ASSERT_EQ(channels.size(), his.Channels.size());
        for (std::size_t i = 0; i < channels.size(); ++i) {
            SCOPED_TRACE("CH " + std::to_string(i + 1));
            EXPECT_EQ(channels[i].Channel, static_cast<int>(i));
            ExpectStatisticsOfTable(channels[i], TableColumn(fixture.Table, static_cast<int>(i), 0, his.SampleCount),
                                    his.Channels[i].Samples);
        }
    }
}

TEST(RecordingStatistics, CoverOnlyTheSelectedRecordsAndChannels) {
    TFixture fixture(EdgeHis());
    TRecordSelection selection{17, 583, {0, 2}};  // from the floor reading at 17 to just before 600
    const auto statistics = ChannelStatistics(fixture.Data, selection);
    const auto& channels = *statistics;
    ASSERT_EQ(channels.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const int channel = selection.Channels[i];
        EXPECT_EQ(channels[i].Channel, channel);
        const std::vector<std::uint16_t>& all = fixture.His.Channels[static_cast<std::size_t>(channel)].Samples;
        ExpectStatisticsOfTable(channels[i], TableColumn(fixture.Table, channel, 17, 583),
                                std::vector<std::uint16_t>(all.begin() + 17, all.begin() + 600));
    }
    EXPECT_EQ(channels[0].AtFloor, 2u);
    EXPECT_EQ(channels[0].AtCeiling, 0u);
}

TEST(RecordingStatistics, AFileCutShortAfterOpeningIsReported) {
    TFixture fixture(testkit::SmallHis(2, 5000));
    std::filesystem::resize_file(testkit::PathOf(fixture.Dir.File("in.HIS")), 4000);
    const auto statistics = ChannelStatistics(fixture.Data, WholeRecording(fixture.Data));
    ASSERT_TRUE(!statistics);
    EXPECT_NE(statistics.Fault().Cause.find("could not be read to the end"), std::string::npos);
}
