#include "DateTime.h"
#include "DbfTable.h"
#include "RecordComposer.h"
#include "ReferenceConversion.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace conversion;
using testkit::TTempDir;

namespace {

struct TWritten {
    bool ReadAll = false;
    bool Finished = false;
    std::string Failure;
    std::vector<std::uint32_t> Progress;
};

// Writes the table of the history file `his` was written to, the way the
// run does, with `composers` threads composing; `onProgress` may meddle
// with the history file meanwhile.
TWritten WriteTable(const TTempDir& dir, const tools::TGeneratedHis& his, unsigned composers,
                    const std::function<void(std::uint32_t)>& onProgress = {}) {
    auto read = ReadHisFile(dir.File("in.HIS"));
    THisData& data = std::get<THisData>(read);
    host::TOutputFile file;
    EXPECT_TRUE(file.CreateReplacing(dir.File("out.dbf")).Ok);
    TTableOutput output(file);
    const std::vector<unsigned char> head = DbfTableHead(data.ChannelCount(), data.SampleCount());
    output.Append(head.data(), head.size());
    const double start = EncodeDate(2000 + his.Year, his.Month, his.Day) + EncodeTime(his.Hour, his.Minute, his.Second, 0);
    TRecordComposer composer(data, start, static_cast<double>(his.SampleInterval) * (1.0 / 22'118'400.0));
    TWritten written;
    written.ReadAll = composer.WriteRecords(
        output,
        [&](std::uint32_t records) {
            written.Progress.push_back(records);
            if (onProgress) onProgress(records);
        },
        composers);
    output.Append(&DbfFileEnd, 1);
    written.Finished = output.Finish();
    written.Failure = output.Failure();
    return written;
}

const unsigned Crews[] = {0, 1, 3};

}  // namespace

TEST(RecordComposer, TableIsTheSameWhoeverComposesIt) {
    for (const int channels : {12, 0}) {
        // Many pieces of records (a piece is about half a megabyte), the last one short.
        tools::TGeneratedHis his = testkit::SmallHis(channels, channels == 0 ? 50'000 : 40'000, 5);
        his.SampleInterval = 77;
        if (channels > 0) his.Channels[3].Low = his.Channels[3].High = 0.03125f;  // a tie in every record
        const std::vector<unsigned char> expected = tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes;
        for (const unsigned composers : Crews) {
            SCOPED_TRACE(::testing::Message() << channels << " channels, " << composers << " composers");
            TTempDir dir;
            tools::WriteHisFile(dir.File("in.HIS"), his);
            const TWritten written = WriteTable(dir, his, composers);
            EXPECT_TRUE(written.ReadAll);
            EXPECT_TRUE(written.Finished);
            ASSERT_TRUE(testkit::ReadBytes(dir.File("out.dbf")) == expected);
            ASSERT_GT(written.Progress.size(), 2u);
            EXPECT_TRUE(std::is_sorted(written.Progress.begin(), written.Progress.end()));
            EXPECT_EQ(written.Progress.back(), his.SampleCount);
        }
    }
}

TEST(RecordComposer, HistoryThatShrinksStopsEveryComposer) {
    const tools::TGeneratedHis his = testkit::SmallHis(12, 200'000);
    for (const unsigned composers : Crews) {
        SCOPED_TRACE(composers);
        TTempDir dir;
        tools::WriteHisFile(dir.File("in.HIS"), his);
        bool cut = false;
        const TWritten written = WriteTable(dir, his, composers, [&](std::uint32_t) {
            if (cut) return;
            std::error_code error;
            std::filesystem::resize_file(dir.File("in.HIS"), 100'000, error);
            cut = !error;
        });
        if (!cut) GTEST_SKIP() << "the history file cannot be cut while it is open here";
        EXPECT_FALSE(written.ReadAll);
        EXPECT_LT(written.Progress.back(), his.SampleCount);
    }
}

#ifndef _WIN32
TEST(RecordComposer, FailedWriteStopsEveryComposer) {
    const tools::TGeneratedHis his = testkit::SmallHis(12, 60'000);
    for (const unsigned composers : Crews) {
        SCOPED_TRACE(composers);
        TTempDir dir;
        tools::WriteHisFile(dir.File("in.HIS"), his);
        TWritten written;
        {
            const testkit::TFileSizeLimit limit(1 << 20);
            written = WriteTable(dir, his, composers);
        }
        EXPECT_TRUE(written.ReadAll);
        EXPECT_FALSE(written.Finished);
        EXPECT_EQ(written.Failure, "File too large");
        EXPECT_LT(written.Progress.empty() ? 0 : written.Progress.back(), his.SampleCount);
        EXPECT_LE(std::filesystem::file_size(dir.File("out.dbf")), 1u << 20);
    }
}
#endif
