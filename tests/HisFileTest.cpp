/*
 * Checks the reader of history files: which names it takes for such files, how it sizes blocks,
 * and what content it accepts or refuses. Tests of content build an image in memory, write it to
 * "in.HIS" in a temporary folder and read it back from there. Readings are fetched from the file
 * on demand, so the folder has to last as long as the result is used.
 */
#include "HisFile.h"
#include "TestKit.h"

#include <gtest/gtest.h>

using namespace conversion;
using testkit::TTempDir;

namespace {

// Each call overwrites the same "in.HIS", so within one folder a result is good only until the
// next call.
TResult<THisData> ReadBytes(const TTempDir& dir, const std::vector<unsigned char>& bytes) {
    testkit::WriteBytes(dir.File("in.HIS"), bytes);
    return ReadHisFile(dir.File("in.HIS"));
}

}  // namespace

TEST(HisFile, HistoryFilesAreNamedDotHisInAnyCase) {
    struct Row {
        const char* Name;
        bool History;
    } const rows[] = {
        {"/data/RUN.HIS", true},   {"run.his", true},          {"C:\\x\\run.His", true}, {".HIS", true},
        {"/data/run.dbf", false},  {"/data/run.hist", false},  {"/data/his", false},     {"run.HI", false},
        {"run.h\xC9s", false},    {"run.HIS.dbf", false},     {"", false},
    };
    // The byte 0xC9 in one row is "I" (0x49) with the top bit set, so a comparison that dropped
    // that bit would accept the name.
    for (const Row& row : rows) EXPECT_EQ(HasHistoryExtension(row.Name), row.History) << row.Name;
}

TEST(HisFile, BlocksAreRoundedUpTo256Samples) {
    // The last row needs the 64-bit result: 0xFFFFFFFF rounds up to 2^32, which would wrap to 0 in
    // 32 bits.
    for (auto [count, length] : {std::pair<std::uint32_t, std::uint64_t>{0, 0}, {1, 256}, {255, 256}, {256, 256},
                                 {257, 512}, {0xFFFFFFFFu, 0x100000000ull}})
        EXPECT_EQ(BlockLength(count), length) << count;
}

TEST(HisFile, ReadsHeaderChannelsAndEachBlockAtItsOffset) {
    TTempDir dir;
    // 300 readings take two blocks of 256, so a channel occupies 512 places of 2 bytes, 1024 bytes
    // in all.
    tools::TGeneratedHis his = testkit::SmallHis(2, 300);
    his.DataOffset = 512;
    his.Year = 4, his.Month = 10, his.Day = 20, his.Hour = 14, his.Minute = 5, his.Second = 7;
    his.SampleInterval = 0x01020304;
    std::vector<unsigned char> bytes = tools::BuildHisBytes(his);
    // Channel 1's first reading sits at 512 + 2 × 512.
    ASSERT_EQ(bytes[1536] | bytes[1537] << 8, his.Channels[1].Samples[0]);

    auto read = ReadBytes(dir, bytes);
    ASSERT_TRUE(static_cast<bool>(read));
    const THisData& data = *read;
    EXPECT_EQ(data.ChannelCount(), 2);
    EXPECT_EQ(data.Header.DataOffset, 512);
    EXPECT_EQ(data.Header.Year, 4);
    EXPECT_EQ(data.Header.Second, 7);
    EXPECT_EQ(data.Header.SampleInterval, 0x01020304u);
    EXPECT_EQ(data.SampleCount(), 300u);
    EXPECT_EQ(data.Channels[1].Low, his.Channels[1].Low);
    EXPECT_EQ(data.Channels[1].High, his.Channels[1].High);
    for (int channel = 0; channel < 2; ++channel) {
        std::vector<std::uint16_t> samples(300);
        ASSERT_TRUE(data.ReadSamples(channel, 0, 300, samples.data()));
        EXPECT_EQ(samples, his.Channels[static_cast<std::size_t>(channel)].Samples);
        std::uint16_t last = 0;
        // Reading 299 lies in the second block, so this also checks a start other than 0.
        ASSERT_TRUE(data.ReadSamples(channel, 299, 1, &last));
        EXPECT_EQ(last, samples[299]);
    }
}

TEST(HisFile, AcceptsTwelveChannelsAndMissingPaddingAfterTheLastReading) {
    TTempDir dir;
    tools::TGeneratedHis his = testkit::SmallHis(12, 300);
    // The file now ends right after the last reading of channel 11, 212 places short of its 512.
    his.PadLastBlock = false;
    auto read = ReadBytes(dir, tools::BuildHisBytes(his));
    ASSERT_TRUE(static_cast<bool>(read));
    EXPECT_EQ(read->Channels[11].High, his.Channels[11].High);
}

TEST(HisFile, RefusesFilesThatDoNotHoldWhatTheyDeclare) {
    TTempDir dir;
    const std::vector<unsigned char> good = tools::BuildHisBytes(testkit::SmallHis(2, 300));
    // Changes a copy, so each row starts from the same good image.
    auto with = [&](auto change) {
        std::vector<unsigned char> bytes = good;
        change(bytes);
        return bytes;
    };
    struct Row {
        const char* Name;
        std::vector<unsigned char> Bytes;
        const char* Cause;
    } const rows[] = {
        {"empty", {}, "shorter than its 32-byte header (0 bytes)"},
        {"cut in the header", std::vector<unsigned char>(good.begin(), good.begin() + 31), "shorter than its 32-byte header"},
        {"13 channels", with([](auto& b) { b[0] = 13; }), "declares 13 channels; at most 12"},
        {"255 channels", with([](auto& b) { b[0] = 255; }), "declares 255 channels"},
        {"cut in the channel table", std::vector<unsigned char>(good.begin(), good.begin() + 32 + 28 + 27),
         "channel table is cut short"},
        {"last reading cut", with([](auto& b) { b.resize(512 + 2 * 512 + 2 * 300 - 1); }), "readings are cut short"},
        {"data offset past the end", with([](auto& b) { b[2] = 0xFF, b[3] = 0xFF; }), "readings are cut short"},
    };
    // Two of the cuts are one byte short: the channel table gets 28 + 27 bytes where two entries
    // need 56, and channel 1 gets 599 bytes where 300 readings need 600.
    for (const Row& row : rows) {
        auto read = ReadBytes(dir, row.Bytes);
        ASSERT_TRUE(!read) << row.Name;
        EXPECT_NE(read.Fault().Cause.find(row.Cause), std::string::npos)
            << row.Name << ": " << read.Fault().Cause;
    }
}

TEST(HisFile, NamesTheSystemsReasonWhenItCannotOpen) {
    TTempDir dir;
    auto missing = ReadHisFile(dir.File("missing.HIS"));
    ASSERT_TRUE(!missing);
    EXPECT_EQ(missing.Fault().Cause, "No such file or directory");
    auto folder = ReadHisFile(dir.Path.string());
    ASSERT_TRUE(!folder);
    EXPECT_EQ(folder.Fault().Cause, "Is a directory");
}

TEST(HisFile, ReadingPastTheEndOfAShrunkFileFails) {
    TTempDir dir;
    const std::vector<unsigned char> bytes = tools::BuildHisBytes(testkit::SmallHis(1, 300));
    auto read = ReadBytes(dir, bytes);
    ASSERT_TRUE(static_cast<bool>(read));
    // The file shrinks after it was read successfully. The 300 readings alone need 600 bytes, and
    // header and channel table stand before them, so 600 bytes in all cannot hold the last ones
    // and ReadSamples has to say so.
    testkit::WriteBytes(dir.File("in.HIS"), std::vector<unsigned char>(bytes.begin(), bytes.begin() + 600));
    std::vector<std::uint16_t> samples(300);
    EXPECT_FALSE(read->ReadSamples(0, 0, 300, samples.data()));
}
