/*
 * Runs whole conversions on real files in a temporary folder and checks what a user would notice:
 * the outcome, the table's bytes, the order of gauge and message events, and which files remain in
 * the folder. Generated histories are written to disk, RunConversion turns them into tables, and a
 * recording report keeps the callbacks for comparison. Expected tables come from a separate
 * reference conversion of the same history bytes. The switch for unnamed temporary files is shared
 * by the whole process, so a test that turns it off turns it on again before it checks further or
 * ends.
 */
#include "Conversion.h"
#include "DateTime.h"
#include "Messages.h"
#include "ReferenceConversion.h"
#include "TestKit.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <thread>

#ifdef _WIN32
#include "host/WindowsApi.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace conversion;
using testkit::TTempDir;
namespace fs = std::filesystem;

namespace {

// The outcome says how the run ended, and the report holds what its callbacks saw along the way.
// Tests need both, since one outcome can have several causes and only the report tells them apart.
struct TRun {
    TConversionOutcome Outcome;
    testkit::TRecordedReport Report;
};

// The names in.HIS and out.dbf are fixed, so a second call in the same folder overwrites the
// history and converts onto the table of the first. Tests use this to check replacement, and they
// compare the folder listing against these two names.
TRun Convert(const TTempDir& dir, const tools::TGeneratedHis& his) {
    tools::WriteHisFile(dir.File("in.HIS"), his);
    TRun run;
    run.Outcome = RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), run.Report.Operations());
    return run;
}

// The "Rec Time" text of record k of a table with `channels` channels.
std::string TimeOf(const std::vector<unsigned char>& table, int channels, std::size_t k) {
    // The head takes 32 bytes for the header, 32 for each of channels + 1 fields and one
    // terminator byte. A record is 25 + 12 * channels bytes, and the last + 1 skips the byte
    // before its time text. With one channel, record 2 starts at 97 + 2 * 37 = 171 and its text at
    // 172.
    const std::size_t at = 32 * static_cast<std::size_t>(channels + 1) + 33 + k * static_cast<std::size_t>(12 * channels + 25) + 1;
    return std::string(table.begin() + static_cast<long>(at), table.begin() + static_cast<long>(at + 24));
}

// The listing after a run that leaves a table and its history but no temporary file.
const std::vector<std::string> JustTheTable = {"in.HIS", "out.dbf"};

}  // namespace

// The interval counts 1/256 seconds, so 256 is one second and 128 is half a second. Fractions are
// cut off, not rounded: at interval 128, record 1 lies at 0.5 s and still shows the start second.
// An interval of 0 gives all records the start time.
TEST(Conversion, TimesFollowTheStartAndTheInterval) {
    struct Row {
        const char* Name;
        int Hour, Minute, Second;
        std::uint32_t Interval;
        std::vector<std::string> Times;
    } const rows[] = {
        {"one second", 14, 5, 0, 256, {"2004/10/20 14:05:00", "2004/10/20 14:05:01", "2004/10/20 14:05:02"}},
        {"half a second", 14, 5, 0, 128,
         {"2004/10/20 14:05:00", "2004/10/20 14:05:00", "2004/10/20 14:05:01", "2004/10/20 14:05:01"}},
        {"no interval", 14, 5, 0, 0, {"2004/10/20 14:05:00", "2004/10/20 14:05:00"}},
        {"past midnight", 23, 59, 59, 256, {"2004/10/20 23:59:59", "2004/10/21 00:00:00"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempDir dir;
        // The number of expected times doubles as the sample count, so a row cannot list more
        // times than the table has records.
        tools::TGeneratedHis his = testkit::SmallHis(1, static_cast<std::uint32_t>(row.Times.size()));
        his.Hour = row.Hour, his.Minute = row.Minute, his.Second = row.Second;
        his.SampleInterval = row.Interval;
        ASSERT_EQ(Convert(dir, his).Outcome, TConversionOutcome::Converted);
        const std::vector<unsigned char> table = testkit::ReadBytes(dir.File("out.dbf"));
        // A time text has 19 characters in a field of 24, hence the five spaces.
        for (std::size_t k = 0; k < row.Times.size(); ++k) EXPECT_EQ(TimeOf(table, 1, k), row.Times[k] + "     ");
    }
}

// Compares entire tables with the reference for 0 to 12 channels, so that a difference in head,
// times, readings or end byte shows up, wherever in the table it lies.
TEST(Conversion, TableIsByteForByteThePlainConversion) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fixed seed repeats the same histories on each run. Taking remainders of the raw numbers
    // keeps them equal across standard libraries too, because mt19937's sequence is standardised
    // while the distributions are not. Adding or moving a random() call changes all the cases
    // after it.
    std::mt19937 random(3);
    for (int channels = 0; channels <= 12; ++channels) {
        SCOPED_TRACE(channels);
        TTempDir dir;
        // 70,000 and 50,000 records: many pieces of composed records.
        const std::uint32_t samples = channels == 12 ? 70'000 : channels == 0 ? 50'000 : 1 + static_cast<std::uint32_t>(random() % 700);
        tools::TGeneratedHis his = testkit::SmallHis(channels, samples, static_cast<std::uint32_t>(channels + 1));
        his.SampleInterval = static_cast<std::uint32_t>(random() % 1000);
        // Starting in the last minute of the day makes runs that last longer than that cross
        // midnight, so the date has to change within the table.
        his.Hour = 23;
        his.Minute = 59;
        // Limits that give ties, values that cannot be shown and huge spans.
        const std::pair<float, float> special[] = {{0, 100},    {-5.25f, -5.25f}, {0, 2048},   {-1e12f, 1e12f},
                                                  {nan, 1},    {0, inf},         {1e11f, 3e12f}, {-3e38f, 3e38f},
                                                  {-0.0f, -8}, {0, 65535},       {1, 1},      {-99999, 99999}};
        for (int i = 0; i < channels; ++i) {
            // About half of the channels keep their ordinary limits, so ordinary and special
            // columns stand side by side in one record. The index i also picks the pair, so the
            // list needs at least 12 entries, one for each possible channel.
            if (random() % 2 == 0) continue;
            his.Channels[static_cast<std::size_t>(i)].Low = special[i].first;
            his.Channels[static_cast<std::size_t>(i)].High = special[i].second;
        }
        ASSERT_EQ(Convert(dir, his).Outcome, TConversionOutcome::Converted);
        const tools::TReferenceTable expected = tools::ReferenceConversion(tools::BuildHisBytes(his));
        // An empty fault means that the reference accepted the history. Without this check, a
        // reference that gave up would look like a wrong table.
        ASSERT_EQ(expected.Fault, "");
        ASSERT_TRUE(testkit::ReadBytes(dir.File("out.dbf")) == expected.Bytes);
        EXPECT_EQ(dir.Entries(), JustTheTable);
    }
}

// Percentages are cut down to whole numbers: after 1, 2 and 3 of 3 records they are 33, 66 and
// 100. The gauge then goes back to 0 and is hidden before the message, so that it is no longer on
// show while the user reads that the output is complete.
TEST(Conversion, GaugeFollowsTheRecordsAndTheMessageNamesTheTable) {
    TTempDir dir;
    TRun run = Convert(dir, testkit::SmallHis(2, 3));
    EXPECT_EQ(run.Outcome, TConversionOutcome::Converted);
    const std::vector<std::string> expected = {"show", "33", "66", "100", "0", "hide",
                                               "message: 檔案 <" + dir.File("out.dbf") + "> 輸出完畢!!"};
    EXPECT_EQ(run.Report.Events, expected);
    EXPECT_EQ(dir.Entries(), JustTheTable);
}

TEST(Conversion, EmptyHistoryGivesATableWithoutRecords) {
    TTempDir dir;
    TRun run = Convert(dir, testkit::SmallHis(3, 0));
    EXPECT_EQ(run.Outcome, TConversionOutcome::Converted);
    EXPECT_EQ(run.Report.Events.size(), 4u);  // show, 0, hide, message
    const std::vector<unsigned char> table = testkit::ReadBytes(dir.File("out.dbf"));
    // Three channels and the time make four fields, so the head is 32 * 4 + 33 = 161 bytes. With
    // no records, the end byte follows at once and the file has 162 bytes.
    ASSERT_EQ(table.size(), 32u * 4 + 33 + 1);
    // Byte 4 is the lowest byte of the record count.
    EXPECT_EQ(table[4], 0);
    EXPECT_EQ(table[table.size() - 2], 0x0D);
    EXPECT_EQ(table.back(), 0x1A);
}

// With 12,345 records, some 123 of them fall on each percentage, so reporting by record would
// repeat numbers and reporting by large pieces would skip some. Neither is allowed: 1 to 100 must
// each come exactly once, and no 0 comes before them.
TEST(Conversion, ReportsEachWholePercentageOnce) {
    TTempDir dir;
    TRun run = Convert(dir, testkit::SmallHis(1, 12'345));
    std::vector<std::string> expected = {"show"};
    for (int p = 1; p <= 100; ++p) expected.push_back(std::to_string(p));
    expected.insert(expected.end(), {"0", "hide"});
    run.Report.Events.pop_back();  // the message
    EXPECT_EQ(run.Report.Events, expected);
}

// A start that is no real date or time leaves RunConversion as an EConvertError, not as an
// outcome, so callers have to catch it. The last row has both a bad month and a bad hour and
// expects the date error, which pins down that the date is checked first.
TEST(Conversion, ImpossibleStartRaisesTheEncodersErrorAndLeavesNothing) {
    struct Row {
        int Month, Day, Hour, Minute, Second;
        const char* Error;
    } const rows[] = {
        {0, 1, 0, 0, 0, "Invalid argument to date encode"},    {2, 30, 0, 0, 0, "Invalid argument to date encode"},
        {10, 20, 24, 0, 0, "Invalid argument to time encode"}, {10, 20, 0, 60, 0, "Invalid argument to time encode"},
        {10, 20, 0, 0, 60, "Invalid argument to time encode"}, {13, 1, 99, 0, 0, "Invalid argument to date encode"},
    };
    for (const Row& row : rows) {
        TTempDir dir;
        tools::TGeneratedHis his = testkit::SmallHis(1, 5);
        his.Month = row.Month, his.Day = row.Day, his.Hour = row.Hour, his.Minute = row.Minute, his.Second = row.Second;
        tools::WriteHisFile(dir.File("in.HIS"), his);
        testkit::TRecordedReport report;
        try {
            RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), report.Operations());
            // Reached only if RunConversion returns normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no error for " << row.Error;
        } catch (const EConvertError& error) {
            EXPECT_STREQ(error.what(), row.Error);
        }
        EXPECT_TRUE(report.Events.empty());  // the gauge is left as it was
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.HIS"});
    }
}

// The limit is judged from the last record before any output begins, so a history that is too long
// leaves no partial table. 19,999 steps of about 194 days are more than 10,000 years, which takes
// a start in 2004 well past 9999.
TEST(Conversion, RecordTimesPastYear9999AreRefusedBeforeWriting) {
    TTempDir dir;
    tools::TGeneratedHis his = testkit::SmallHis(1, 20'000);
    his.SampleInterval = 0xFFFFFFFFu;  // about 194 days a record
    TRun run = Convert(dir, his);
    EXPECT_EQ(run.Outcome, TConversionOutcome::HistoryUnreadable);
    ASSERT_EQ(run.Report.Messages.size(), 1u);
    EXPECT_EQ(run.Report.Messages[0], "History file <" + dir.File("in.HIS") +
                                          "> cannot be converted: its record times run past 9999/12/31 23:59:59.");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.HIS"});

    // 13,999 steps come to some 7,440 years, so the last record falls in the 9440s and the same
    // interval is accepted.
    his.SampleCount = 14'000;  // the last record still in year 9xxx
    EXPECT_EQ(Convert(dir, his).Outcome, TConversionOutcome::Converted);
}

// The message may stay open for as long as the user likes, so the cleanup has to come before it.
// The test looks at the folder from inside the message callback, since a listing made after the
// run could not tell the two orders apart.
TEST(Conversion, TemporaryFileIsGoneBeforeTheMessageShows) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary files where the system has them" : "Buffer.dump");
        TTempDir dir;
        std::vector<unsigned char> cutShort = tools::BuildHisBytes(testkit::SmallHis(1, 300));
        // The header still promises 300 samples, but only 10 bytes of readings follow it, so the
        // run has to fail and show a message.
        cutShort.resize(tools::DefaultDataOffset(1) + 10);  // the readings cut short
        testkit::WriteBytes(dir.File("in.HIS"), cutShort);
        testkit::TRecordedReport recorded;
        TConversionReport report = recorded.Operations();
        std::vector<std::string> seen;
        // The list starts empty, so a run that shows no message at all fails the comparison below
        // as well. This callback takes the place of the recording one.
        report.ShowMessage = [&](const std::string&) { seen = dir.Entries(); };
        host::AllowUnnamedFiles(unnamed);
        RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), report);
        host::AllowUnnamedFiles(true);
        EXPECT_EQ(seen, std::vector<std::string>{"in.HIS"});
    }
}

TEST(Conversion, UnreadableHistoryIsNamedAndLeavesNothing) {
    TTempDir dir;
    testkit::TRecordedReport report;
    EXPECT_EQ(RunConversion(dir.File("missing.HIS"), dir.File("out.dbf"), report.Operations()),
              TConversionOutcome::HistoryUnreadable);
    // The message is the only event, so the gauge is not shown for a history that cannot be
    // opened.
    EXPECT_EQ(report.Events, std::vector<std::string>{"message: History file <" + dir.File("missing.HIS") +
                                                      "> cannot be converted: No such file or directory."});
    EXPECT_TRUE(dir.Entries().empty());
}

// The user sees one fixed message, which says that the file is read-only, whatever the real reason
// was. The reason with its path goes to the separate cause, so the rows differ in their causes
// while the message stays the same.
TEST(Conversion, TemporaryFileThatCannotBeCreatedStopsTheRunAndSaysWhy) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 5));
    fs::create_directory(dir.File("sub"));
    fs::create_directory(dir.File("sub/Buffer.dump"));
    // A file inside keeps the folder from being removed as an empty one, so the name Buffer.dump
    // stays taken.
    testkit::WriteBytes(dir.File("sub/Buffer.dump/x"), {1});
    struct Row {
        std::string Table;
        bool Unnamed;  // unnamed temporary files allowed where the system has them
        std::string Cause;
    } const rows[] = {
        {dir.File("missing/out.dbf"), true,
         "creating the temporary file <" + dir.File("missing/Buffer.dump") + ">: No such file or directory"},
        {dir.File("missing/out.dbf"), false,
         "creating the temporary file <" + dir.File("missing/Buffer.dump") + ">: No such file or directory"},
        // A folder of that name is in the way, where the table is written
        // under it and where an unnamed table gets the name on its way into place.
        {dir.File("sub/out.dbf"), false, "creating the temporary file <" + dir.File("sub/Buffer.dump") + ">: Is a directory"},
        {dir.File("sub/out.dbf"), true, "creating the temporary file <" + dir.File("sub/Buffer.dump") + ">: Is a directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Cause);
        host::AllowUnnamedFiles(row.Unnamed);
        testkit::TRecordedReport report;
        EXPECT_EQ(RunConversion(dir.File("in.HIS"), row.Table, report.Operations()),
                  TConversionOutcome::TemporaryNotCreated);
        host::AllowUnnamedFiles(true);
        EXPECT_EQ(report.Events, std::vector<std::string>{"message: 檔案是唯讀的!!"});
        EXPECT_EQ(report.Causes, std::vector<std::string>{row.Cause});
    }
    // The failed runs must not have cleared the folder away to make room for their own file.
    EXPECT_TRUE(fs::is_directory(dir.File("sub/Buffer.dump")));
}

// A leftover file under the temporary name is no obstacle. If the name is a link, the link itself
// has to go: opening it for writing would overwrite the file it points to, here "precious".
TEST(Conversion, ExistingTemporaryFileIsReplacedAndALinkIsNotFollowed) {
    TTempDir dir;
    testkit::WriteBytes(dir.File("Buffer.dump"), {1, 2, 3});
    EXPECT_EQ(Convert(dir, testkit::SmallHis(1, 5)).Outcome, TConversionOutcome::Converted);
    EXPECT_EQ(dir.Entries(), JustTheTable);

    testkit::WriteBytes(dir.File("precious"), {4, 5, 6});
    if (!testkit::MakeSymlink(dir.File("precious"), dir.File("Buffer.dump")))
        GTEST_SKIP() << "the system lets this test make no symbolic link";
    EXPECT_EQ(Convert(dir, testkit::SmallHis(1, 5)).Outcome, TConversionOutcome::Converted);
    EXPECT_EQ(testkit::ReadBytes(dir.File("precious")), (std::vector<unsigned char>{4, 5, 6}));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out.dbf", "precious"}));
}

// The temporary file's name, in any case or spelling the file system takes
// for it: such a table would be taken for a leftover by the next run into
// its folder and removed.
TEST(Conversion, ATableNamedLikeTheTemporaryFileIsRefusedBeforeAnythingIsWritten) {
    // The spellings are refused on case-sensitive file systems too, where they would be different
    // files, so the rule is the same everywhere.
    std::vector<std::string> names = {"Buffer.dump", "BUFFER.DUMP", "buffer.Dump"};
#ifdef _WIN32
    // Windows drops dots and spaces at the end of a file name, so these open the same file as the
    // plain name.
    names.insert(names.end(), {"Buffer.dump.", "Buffer.dump . "});
#endif
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TTempDir dir;
        tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 5));
        testkit::WriteBytes(dir.File("Buffer.dump"), {1, 2, 3});  // kept from an earlier run
        testkit::TRecordedReport report;
        EXPECT_EQ(RunConversion(dir.File("in.HIS"), dir.File(name), report.Operations()),
                  TConversionOutcome::OutputFailed);
        EXPECT_EQ(report.Messages, std::vector<std::string>{"File <" + dir.File(name) + "> Output Error!!"});
        ASSERT_EQ(report.Causes.size(), 1u);
        EXPECT_NE(report.Causes[0].find("\"Buffer.dump\" is the name of the temporary file"), std::string::npos) << report.Causes[0];
        // An ordinary run would replace a leftover of this name. That it still has its three bytes
        // shows that the refusal comes before the temporary file is prepared.
        EXPECT_EQ(testkit::ReadBytes(dir.File("Buffer.dump")), (std::vector<unsigned char>{1, 2, 3}));
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Buffer.dump", "in.HIS"}));
    }
}

// Six threads convert different histories into one folder at once. With unnamed files turned off,
// they all want the same temporary name, so a run that took or removed another's file would give a
// wrong table or a failed outcome.
TEST(Conversion, RunsSideBySideIntoOneFolderEachPutTheirOwnTable) {
    constexpr int Runs = 6;
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary files where the system has them" : "Buffer.dump");
        // Set before the threads start and reset after they are joined, because the setting
        // applies to all of them.
        host::AllowUnnamedFiles(unnamed);
        TTempDir dir;
        std::vector<std::vector<unsigned char>> expected;
        for (int i = 0; i < Runs; ++i) {
            // Sizes apart, so that runs end at different moments.
            const tools::TGeneratedHis his = testkit::SmallHis(1 + i % 12, 20'000 + 7'000 * static_cast<std::uint32_t>(i),
                                                               static_cast<std::uint32_t>(i + 1));
            tools::WriteHisFile(dir.File("in" + std::to_string(i) + ".HIS"), his);
            expected.push_back(tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
        }
        // Sized in advance so that each thread writes only its own element. Growing the vector
        // while threads run could move the elements away under them.
        std::vector<TConversionOutcome> outcomes(Runs);
        std::vector<std::thread> runs;
        for (int i = 0; i < Runs; ++i)
            runs.emplace_back([&, i] {
                // The index is captured by value because the loop goes on changing i while the
                // threads run. Everything captured by reference outlives them, as they are joined
                // before the end of the block.
                testkit::TRecordedReport report;
                const std::string name = std::to_string(i);
                outcomes[static_cast<std::size_t>(i)] =
                    RunConversion(dir.File("in" + name + ".HIS"), dir.File("out" + name + ".dbf"), report.Operations());
            });
        for (std::thread& run : runs) run.join();
        host::AllowUnnamedFiles(true);
        for (int i = 0; i < Runs; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(outcomes[static_cast<std::size_t>(i)], TConversionOutcome::Converted);
            EXPECT_TRUE(testkit::ReadBytes(dir.File("out" + std::to_string(i) + ".dbf")) == expected[static_cast<std::size_t>(i)]);
        }
        // Six histories and six tables make twelve entries.
        EXPECT_EQ(dir.Entries().size(), 2u * Runs);  // no "Buffer.dump" left
    }
}

// The old file is far longer than the new table, which has 129 + 10 * 49 + 1 = 620 bytes. Writing
// over it without cutting it off would leave a tail of x bytes, and the comparison would see it.
TEST(Conversion, ExistingTableIsReplacedWhole) {
    TTempDir dir;
    testkit::WriteBytes(dir.File("out.dbf"), std::vector<unsigned char>(100'000, 'x'));
    const tools::TGeneratedHis his = testkit::SmallHis(2, 10);
    EXPECT_EQ(Convert(dir, his).Outcome, TConversionOutcome::Converted);
    EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
}

// The work is not thrown away when only the last step fails: the complete table stays under the
// temporary name and the cause says where. This is the one failure tested here that leaves a new
// file behind on purpose.
TEST(Conversion, TargetThatMayNotBeReplacedKeepsTheFinishedTableAside) {
    const tools::TGeneratedHis his = testkit::SmallHis(2, 10);
    const std::vector<unsigned char> table = tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes;
    for (bool folder : {false, true}) {
        TTempDir dir;
        if (folder) {
            fs::create_directory(dir.File("out.dbf"));
        } else {
            testkit::WriteBytes(dir.File("out.dbf"), {7});
            // On POSIX systems a rename needs write permission for the folder, not for the file it
            // replaces. A read-only target is therefore kept only if the conversion checks for it
            // itself.
            fs::permissions(dir.File("out.dbf"), fs::perms::owner_read | fs::perms::group_read);
        }
        TRun run = Convert(dir, his);
        EXPECT_EQ(run.Outcome, TConversionOutcome::OutputFailed);
        EXPECT_EQ(run.Report.Messages, std::vector<std::string>{"File <" + dir.File("out.dbf") + "> Output Error!!"});
        EXPECT_EQ(run.Report.Causes, std::vector<std::string>{"putting the table in place of <" + dir.File("out.dbf") +
                                                              ">: " + (folder ? "it is not a regular file" : "it is read-only") +
                                                              "; the finished table is kept in <" +
                                                              dir.File("Buffer.dump") + ">"});
        EXPECT_EQ(testkit::ReadBytes(dir.File("Buffer.dump")), table);
        if (!folder) {
            EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), std::vector<unsigned char>{7});
        }
    }
}

// The history is cut from within the gauge callback, which puts the change after the run has begun
// and before it has read everything. The run must report the history as the culprit, not the
// output.
TEST(Conversion, HistoryThatShrinksWhileConvertedIsNamedAndLeavesNothing) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(12, 200'000));
    testkit::TRecordedReport report;
    conversion::TConversionReport operations = report.Operations();
    bool cut = false;
    operations.SetPercent = [&](int percent) {
        report.Events.push_back(std::to_string(percent));
        std::error_code error;
        // Tried again at each percentage until it succeeds. Some systems refuse to shorten a file
        // that is open, and then the test is skipped below.
        if (!cut) fs::resize_file(dir.File("in.HIS"), 100'000, error);
        cut = cut || !error;
    };
    const TConversionOutcome outcome = RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), operations);
    if (!cut) GTEST_SKIP() << "the history file cannot be cut while it is open here";
    EXPECT_EQ(outcome, TConversionOutcome::HistoryUnreadable);
    EXPECT_EQ(report.Messages, std::vector<std::string>{"History file <" + dir.File("in.HIS") +
                                                        "> cannot be converted: it could not be read to the end (it "
                                                        "changed or shrank while it was being converted)."});
    // The message is the last event, so the gauge was reset and hidden just before it, as in a
    // successful run.
    EXPECT_EQ(report.Events.end()[-3], "0");
    EXPECT_EQ(report.Events.end()[-2], "hide");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.HIS"});
}

#ifndef _WIN32
// The table would need 450 + 60,000 * 169 bytes, about 10 MB, so a limit of 1 MiB makes a write
// fail midway. The old table must keep its two bytes, which shows that output goes elsewhere until
// it is complete.
TEST(Conversion, FailedWriteShowsTheOutputErrorAndLeavesTheTargetAlone) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(12, 60'000));
    testkit::WriteBytes(dir.File("out.dbf"), {7, 7});
    TRun run;
    {
        // The inner block confines the limit to the conversion. The history is written before it,
        // since it may be larger than the limit itself.
        const testkit::TFileSizeLimit limit(1 << 20);
        run.Outcome = RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), run.Report.Operations());
    }
    EXPECT_EQ(run.Outcome, TConversionOutcome::OutputFailed);
    EXPECT_EQ(run.Report.Messages, std::vector<std::string>{"File <" + dir.File("out.dbf") + "> Output Error!!"});
    EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), (std::vector<unsigned char>{7, 7}));
    EXPECT_EQ(dir.Entries(), JustTheTable);
}
#endif

#ifndef _WIN32
// The table arrives as a new file, which would get the default mode and the running user as owner.
// Both have to be carried over from the file it replaces. Mode 0666 shows this well, because a
// usual umask would take away write permission for others.
TEST(Conversion, ReplacedTableKeepsItsPermissionsAndOwner) {
    struct Row {
        const char* Name;
        mode_t Mode;
        bool OtherOwner;  // given to nobody:nogroup first, where the test may
    } const rows[] = {{"private", 0600, false}, {"group may read", 0640, true}, {"everyone may write", 0666, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempDir dir;
        testkit::WriteBytes(dir.File("out.dbf"), {7});
        ASSERT_EQ(::chmod(dir.File("out.dbf").c_str(), row.Mode), 0);
        // Giving a file away normally needs privileges. If that fails, the row still checks that
        // the owner stays the same, and only the check for 65534 is left out.
        const bool chowned = row.OtherOwner && ::chown(dir.File("out.dbf").c_str(), 65534, 65534) == 0;
        struct stat before {};
        ASSERT_EQ(::stat(dir.File("out.dbf").c_str(), &before), 0);
        ASSERT_EQ(Convert(dir, testkit::SmallHis(1, 5)).Outcome, TConversionOutcome::Converted);
        struct stat after {};
        ASSERT_EQ(::stat(dir.File("out.dbf").c_str(), &after), 0);
        // The mask removes the file type, leaving the permission and special bits.
        EXPECT_EQ(after.st_mode & 07777, row.Mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        if (chowned) {
            EXPECT_EQ(after.st_uid, 65534u);
        }
    }
    // A new table gets the usual mode.
    TTempDir dir;
    // The umask belongs to the whole process, so it is fixed for one conversion and then put back.
    // The usual 0666 without the bits of 022 gives 0644.
    const mode_t mask = ::umask(022);
    ASSERT_EQ(Convert(dir, testkit::SmallHis(1, 5)).Outcome, TConversionOutcome::Converted);
    ::umask(mask);
    struct stat made {};
    ASSERT_EQ(::stat(dir.File("out.dbf").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0644u);
}
#else
// What the permission bits are elsewhere, the hidden and system attributes
// are on Windows: a replaced table keeps them.
TEST(Conversion, ReplacedTableKeepsItsHiddenAndSystemAttributes) {
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    for (const DWORD attributes : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM}, Kept, DWORD{0}}) {
        SCOPED_TRACE(attributes);
        TTempDir dir;
        testkit::WriteBytes(dir.File("out.dbf"), {7});
        const std::wstring table = testkit::PathOf(dir.File("out.dbf")).wstring();
        // Windows expresses "no attributes" as FILE_ATTRIBUTE_NORMAL. It lies outside Kept, so the
        // comparison below still sees 0 for that row.
        ASSERT_TRUE(SetFileAttributesW(table.c_str(), attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes));
        ASSERT_EQ(Convert(dir, testkit::SmallHis(1, 5)).Outcome, TConversionOutcome::Converted);
        EXPECT_EQ(GetFileAttributesW(table.c_str()) & Kept, attributes);
        EXPECT_EQ(dir.Entries(), JustTheTable);
    }
}
#endif

// A stopped run behaves as if it had never started: the old table keeps its bytes and no temporary
// file remains. The last event is "hide", so no message follows a stop that the user asked for.
TEST(Conversion, AStopRequestEndsTheRunWithNothingChanged) {
    TTempDir dir;
    testkit::WriteBytes(dir.File("out.dbf"), {7, 8, 9});
    // Enough records for several pieces, so that the stop comes mid-way.
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(12, 200'000));
    testkit::TRecordedReport recorded;
    TConversionReport report = recorded.Operations();
    int asked = 0;
    // Says yes on the second question only. A count of exactly 2 afterwards proves that the run
    // asked repeatedly and took the first yes as final.
    report.StopRequested = [&] { return ++asked == 2; };
    EXPECT_EQ(RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), report), TConversionOutcome::Stopped);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), (std::vector<unsigned char>{7, 8, 9}));
    EXPECT_EQ(dir.Entries(), JustTheTable);
    EXPECT_EQ(recorded.Events.back(), "hide");
}

// Replacing the name itself would turn the link into a plain file and leave the real table out of
// date. The whole chain is therefore followed to tables/t.dbf and both links survive, while the
// message still uses the name the caller gave.
TEST(Conversion, ATableNamedThroughASymbolicLinkReplacesTheFileItPointsTo) {
    const tools::TGeneratedHis his = testkit::SmallHis(2, 10);
    const std::vector<unsigned char> table = tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes;
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary files where the system has them" : "Buffer.dump");
        TTempDir dir;
        fs::create_directory(dir.File("tables"));
        testkit::WriteBytes(dir.File("tables/t.dbf"), {7});
        // A link to a link, relative to the folder each is in.
        if (!testkit::MakeSymlink("tables/link.dbf", dir.File("out.dbf")) ||
            !testkit::MakeSymlink("t.dbf", dir.File("tables/link.dbf")))
            GTEST_SKIP() << "the system lets this test make no symbolic link";
        host::AllowUnnamedFiles(unnamed);
        const TRun run = Convert(dir, his);
        host::AllowUnnamedFiles(true);
        EXPECT_EQ(run.Outcome, TConversionOutcome::Converted);
        EXPECT_EQ(run.Report.Messages, std::vector<std::string>{ConvertedMessage(dir.File("out.dbf"))});
        EXPECT_TRUE(fs::is_symlink(dir.File("out.dbf")));
        EXPECT_TRUE(fs::is_symlink(dir.File("tables/link.dbf")));
        EXPECT_EQ(testkit::ReadBytes(dir.File("tables/t.dbf")), table);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out.dbf", "tables"}));
        // The target's own folder is listed as well, since a temporary file could have been left
        // there. The iterator's order is unspecified, so the names are sorted before the
        // comparison.
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(testkit::PathOf(dir.File("tables"))))
            beside.push_back(testkit::Utf8Of(entry.path().filename()));
        std::sort(beside.begin(), beside.end());
        EXPECT_EQ(beside, (std::vector<std::string>{"link.dbf", "t.dbf"}));
    }
}
