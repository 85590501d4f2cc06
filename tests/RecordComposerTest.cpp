/*
 * Runs the crew of composing threads over generated histories and checks the table it writes. A
 * test writes in.HIS to a temporary directory, opens it as a THistory and lets WriteTable send
 * head, records and end byte to out.dbf. The result must equal the reference conversion byte for
 * byte, whatever the number of threads. The other tests cut the history short, limit the file size
 * or make allocations fail during the run, and check how the run ends and what it leaves behind.
 */
#include "DateTime.h"
#include "DbfTable.h"
#include "FailingAllocation.h"
#include "RecordComposer.h"
#include "RecordTimes.h"
#include "TableOutput.h"
#include "ReferenceConversion.h"
#include "TestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <new>
#include <thread>

using namespace conversion;
using testkit::TTempDir;

namespace {

// What a run left to check. Failure is the cause given by Finish, and Progress holds the record
// count of each progress call, in order.
struct TWritten {
    TCrewOutcome Outcome = TCrewOutcome::NotComposed;
    bool Finished = false;
    std::string Failure;
    std::vector<std::uint32_t> Progress;
};

// The members are initialised in the order declared, and that order matters: Data refers into
// Read, and Composer is built from Data. in.HIS must already exist and be readable, as the result
// is dereferenced unchecked. Pass it by reference, since a copy's Data would still refer to the
// original.
struct THistory {
    explicit THistory(const TTempDir& dir)
        : Read(ReadHisFile(dir.File("in.HIS"))), Data(*Read),
          Composer(Data, StartTime(Data.Header), SampleStep(Data.Header)) {}
    TResult<THisData> Read;
    THisData& Data;
    TRecordComposer Composer;
};

// Writes the table of `history` into out.dbf the way the run does, with
// `threads` threads composing; `onProgress` may meddle with the history file
// meanwhile.
TWritten WriteTable(const TTempDir& dir, const THistory& history, unsigned threads,
                    const std::function<void(std::uint32_t)>& onProgress = {}) {
    host::TOutputFile file;
    EXPECT_TRUE(file.CreateReplacing(dir.File("out.dbf")));
    TTableOutput output(file);
    const std::vector<unsigned char> head = DbfTableHead(history.Data.ChannelCount(), history.Data.SampleCount());
    EXPECT_TRUE(output.Write(head.data(), head.size()));
    TWritten written;
    // The first callback tells the crew whether a write succeeded; the second turns finished
    // pieces into records and lets the run go on. An exception from the crew leaves WriteTable at
    // once, with out.dbf still in the directory.
    written.Outcome = RunCrew(
        history.Composer,
        [&](const char* bytes, std::size_t count) { return static_cast<bool>(output.Write(bytes, count)); },
        [&](std::uint64_t pieces) {
            written.Progress.push_back(history.Composer.RecordsIn(pieces));
            if (onProgress) onProgress(written.Progress.back());
            return true;
        },
        threads);
    static_cast<void>(output.Write(&DbfFileEnd, 1));  // Finish says how it went
    const TDone finished = output.Finish();
    written.Finished = static_cast<bool>(finished);
    written.Failure = testkit::CauseOf(finished);
    return written;
}

// Zero is a valid crew too and must give the same table and the same outcomes.
const unsigned Crews[] = {0, 1, 3};

}  // namespace

TEST(RecordComposer, TableIsTheSameWhoeverComposesIt) {
    // Records without channels are much shorter, so that case takes more of them to fill the three
    // or more pieces needed by the progress check below.
    for (const int channels : {12, 0}) {
        // Many pieces of records (a piece is about half a megabyte), the last one short.
        tools::TGeneratedHis his = testkit::SmallHis(channels, channels == 0 ? 50'000 : 40'000, 5);
        his.SampleInterval = 77;
        // Equal limits turn any raw reading into 0.03125, which a float holds exactly and which
        // lies halfway between 0.0312 and 0.0313.
        if (channels > 0) his.Channels[3].Low = his.Channels[3].High = 0.03125f;  // a tie in every record
        const std::vector<unsigned char> expected = tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes;
        TTempDir dir;
        tools::WriteHisFile(dir.File("in.HIS"), his);
        const THistory history(dir);  // one composer for every run
        for (const unsigned threads : Crews) {
            SCOPED_TRACE(::testing::Message() << channels << " channels, " << threads << " threads");
            const TWritten written = WriteTable(dir, history, threads);
            EXPECT_EQ(written.Outcome, TCrewOutcome::Written);
            EXPECT_TRUE(written.Finished);
            ASSERT_TRUE(testkit::ReadBytes(dir.File("out.dbf")) == expected);
            ASSERT_GT(written.Progress.size(), 2u);
            EXPECT_TRUE(std::is_sorted(written.Progress.begin(), written.Progress.end()));
            // The last piece is short, so its count must stop at the real number of records.
            EXPECT_EQ(written.Progress.back(), his.SampleCount);
        }
    }
}

TEST(RecordComposer, HistoryThatShrinksStopsEveryComposer) {
    const tools::TGeneratedHis his = testkit::SmallHis(12, 200'000);
    for (const unsigned threads : Crews) {
        SCOPED_TRACE(threads);
        TTempDir dir;
        tools::WriteHisFile(dir.File("in.HIS"), his);
        const THistory history(dir);
        bool cut = false;
        const TWritten written = WriteTable(dir, history, threads, [&](std::uint32_t) {
            // The cut is made at the first progress call that manages it, while most of the table
            // is still to be composed. 100,000 bytes cannot hold the 2.4 million readings.
            if (cut) return;
            std::error_code error;
            std::filesystem::resize_file(dir.File("in.HIS"), 100'000, error);
            cut = !error;
        });
        if (!cut) GTEST_SKIP() << "the history file cannot be cut while it is open here";
        EXPECT_EQ(written.Outcome, TCrewOutcome::NotComposed);
        // Progress is not empty here, because `cut` is set after an entry was added.
        EXPECT_LT(written.Progress.back(), his.SampleCount);
    }
}

#ifndef _WIN32
TEST(RecordComposer, FailedWriteStopsEveryComposer) {
    const tools::TGeneratedHis his = testkit::SmallHis(12, 60'000);
    for (const unsigned threads : Crews) {
        SCOPED_TRACE(threads);
        TTempDir dir;
        tools::WriteHisFile(dir.File("in.HIS"), his);
        const THistory history(dir);
        TWritten written;
        {
            // One megabyte, far less than 60,000 records need. The block keeps the limit to the
            // writing of the table; in.HIS is written before it.
            const testkit::TFileSizeLimit limit(1 << 20);
            written = WriteTable(dir, history, threads);
        }
        EXPECT_EQ(written.Outcome, TCrewOutcome::NotWritten);
        EXPECT_FALSE(written.Finished);
        // The system's text for EFBIG.
        EXPECT_EQ(written.Failure, "File too large");
        // The very first write may fail, leaving no progress at all.
        EXPECT_LT(written.Progress.empty() ? 0 : written.Progress.back(), his.SampleCount);
        EXPECT_LE(std::filesystem::file_size(dir.File("out.dbf")), 1u << 20);
    }
}
#endif

TEST(RecordComposer, AllocationFailureOnAComposingThreadReachesTheCallerAndTheRunCleansUp) {
    if (!testkit::TFailingThreadAllocations::Available()) GTEST_SKIP() << "operator new cannot be replaced in this build";
    tools::TGeneratedHis his = testkit::SmallHis(12, 40'000);
    his.Channels[3].Low = his.Channels[3].High = 0.03125f;  // every reading of it a tie: texts from the table
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), his);
    {
        // The history is opened before allocations start to fail, so the failure strikes the run
        // and not its preparation.
        const THistory history(dir);
        const testkit::TFailingThreadAllocations failing;
        EXPECT_THROW(WriteTable(dir, history, 3), std::bad_alloc);
    }
    // hardware_concurrency may also return 0 when the number is unknown, and this part is then
    // skipped.
    if (std::thread::hardware_concurrency() > 1) {  // the run composes on threads of its own
        for (const bool unnamed : {true, false}) {  // an unnamed temporary table, or "Buffer.dump"
            SCOPED_TRACE(unnamed ? "unnamed" : "Buffer.dump");
            // This setting outlasts the block, so it is put back to true below. EXPECT_THROW,
            // unlike ASSERT_THROW, carries on after a failure and so reaches that line.
            host::AllowUnnamedFiles(unnamed);
            testkit::TRecordedReport report;
            {
                const testkit::TFailingThreadAllocations failing;
                EXPECT_THROW(RunConversion(dir.File("in.HIS"), dir.File("table.dbf"), report.Operations()),
                             std::bad_alloc);
            }
            host::AllowUnnamedFiles(true);
            // out.dbf remains from the WriteTable call above; table.dbf and Buffer.dump must be
            // gone.
            EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out.dbf"}));  // no table, no temporary
        }
    }
}
