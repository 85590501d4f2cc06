// Tables joined from several history files against the reference
// conversion of each file, spliced in time order by this test's own code:
// the earlier file wins where two overlap, and buckets and parts run
// across the seams.
#include "Arguments.h"
#include "CommandLine.h"
#include "MergedChart.h"
#include "MergedConversion.h"
#include "Messages.h"
#include "ReferenceConversion.h"
#include "ReferenceValues.h"
#include "TestKit.h"
#include "ZipReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace conversion;
using testkit::BucketTimeOf;
using testkit::TTempDir;
using testkit::ValueOf;

namespace {

using TRow = std::vector<std::string>;  // the time text, then the value texts

// Builds a little-endian number from its highest byte down: bytes 2C 01 with width 2 give 1, then
// 1 × 256 + 44 = 300. There is no bounds check, so the caller must know that at + width bytes are
// there, and more than four bytes would not fit the result.
std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
    return value;
}

// Reads the table by offsets of its own instead of through the converter's code, so that a mistake
// in the layout cannot cancel itself out. Bytes too few for a header give no rows, which a
// comparison with the expected rows then reports.
std::vector<TRow> RowsOfDbf(const std::vector<unsigned char>& b) {
    std::vector<TRow> rows;
    if (b.size() < 34) return rows;
    const std::uint32_t records = Le(b, 4, 4), headLength = Le(b, 8, 2), recordLength = Le(b, 10, 2);
    // The header is 32 bytes, 32 more for each field and one closing byte. The time and two
    // channels make 129 bytes, and (129 - 33) / 32 = 3 fields.
    const std::size_t fields = (headLength - 33) / 32;
    // One byte follows the last record, hence the + 1.
    EXPECT_EQ(b.size(), headLength + std::size_t{records} * recordLength + 1);
    for (std::uint32_t k = 0; k < records; ++k) {
        const char* record = reinterpret_cast<const char*>(&b[headLength + std::size_t{k} * recordLength]);
        // Byte 0 of a record is the deletion mark of the format, so the time begins at byte 1. Its
        // field is 24 bytes wide, of which the 19 characters of "2004/10/20 14:05:00" are kept.
        TRow row{std::string(record + 1, 19)};
        // Field 0 is the time, so values start at field 1: the first at byte 25, the second at
        // byte 37. All 12 characters are kept with their padding, which makes the comparison of
        // rows exact to the character.
        for (std::size_t f = 1; f < fields; ++f) row.emplace_back(record + 25 + 12 * (f - 1), 12);
        rows.push_back(row);
    }
    return rows;
}

// One input: its start in seconds after 14:05:00, interval (1/256 s),
// readings per channel and the first channel's scale.
struct TFile {
    // With the defaults {0} covers 14:05:00 to 14:09:59 and {300} begins at 14:10:00, the very
    // next second.
    int Offset = 0;
    // 256 is one second between records, 512 two seconds.
    std::uint32_t Interval = 256;
    std::uint32_t Samples = 300;
    float Low = 0, High = 100;
};

// Turns the offset into a time of day: 1000 gives 51700 s, which is 14:21:40. The date is not
// carried over, so a start must stay before midnight. Only the first channel takes its scale from
// the file description; the second keeps -10 to 90, so a note about scales can only concern
// channel 1.
tools::TGeneratedHis HisOf(const TFile& file, std::uint32_t seed) {
    tools::TGeneratedHis his = testkit::SmallHis(2, file.Samples, seed);
    const int second = 14 * 3600 + 5 * 60 + file.Offset;
    his.Hour = second / 3600, his.Minute = second / 60 % 60, his.Second = second % 60;
    his.SampleInterval = file.Interval;
    his.Channels[0].Low = file.Low, his.Channels[0].High = file.High;
    his.Channels[1].Low = -10, his.Channels[1].High = 90;
    return his;
}

struct TCase {
    const char* Name;
    std::vector<TFile> Files;  // in the order given
    std::vector<std::string> Options;
    // The count matters as well: an empty list demands that the run gives no note at all.
    std::vector<std::string> Notes;  // a word of each note, in order
    // In seconds. The expected rows read the bucket length and the aggregate from these two fields
    // and not from the parsed options, so a case must state both the same way twice.
    std::int64_t Every = 0;          // as in Options, for the expected rows
    std::string Agg = "mean";
};

// Offsets and lengths decide what a case tests. {0} and {299} share the one record at 14:09:59.
// {0, 256, 305} and {305} meet at 14:10:05, so the 10 s bucket from 14:10:00 takes five records of
// each. In the case of different intervals 150 records of 2 s end at 300 and 100 of 1 s end at
// 400, just where the next file begins, so no gap is noted.
const std::vector<TCase> Cases = {
    {"files given out of order", {{300}, {0}}, {}, {}},
    {"an exact continuation", {{0}, {300}}, {}, {}},
    {"an overlap by one record", {{0}, {299}}, {}, {"overlaps"}},
    {"an overlap by half the file", {{0}, {150}}, {}, {"overlaps"}},
    {"a file entirely inside another", {{0}, {100, 256, 50}, {300}}, {}, {"overlaps"}},
    {"equal starts keep the order given", {{0, 256, 100}, {0, 256, 300}}, {}, {"overlaps"}},
    {"a gap", {{0}, {1000}}, {}, {"no records"}},
    {"different intervals", {{0, 512, 150}, {300, 256, 100}, {400, 1024, 50}}, {}, {}},
    {"different scales", {{0}, {300, 256, 300, -50, 50}}, {}, {"scale"}},
    {"--from and --to across files", {{0}, {300}}, {"--from", "2004/10/20 14:08:00", "--to", "2004/10/20 14:13:20"}, {}},
    {"--every across a boundary: the mean of both", {{0, 256, 305}, {305}}, {"--every", "10s"}, {}, 10},
    {"--every across a boundary of scales, max", {{0, 256, 305}, {305, 256, 300, -50, 50}},
     {"--every", "10s", "--agg", "max"}, {"scale"}, 10, "max"},
    {"--every across a boundary of scales, min", {{0, 256, 305}, {305, 256, 300, 50, 150}},
     {"--every", "10s", "--agg", "min"}, {"scale"}, 10, "min"},
    {"--every across a boundary of scales, last", {{0, 256, 305}, {305, 256, 300, -50, 50}},
     {"--every", "10s", "--agg", "last"}, {"scale"}, 10, "last"},
    {"--every across an overlap and a gap", {{0, 256, 305}, {300, 256, 300}, {700}},
     {"--every", "30s"}, {"overlaps", "no records"}, 30},
    {"channels chosen", {{0}, {300}}, {"--channels", "2"}, {}},
};

// A record of the joined recording: its file, its number there, its row.
struct TRecord {
    // Index into the files as given, not as sorted, since the scales and readings are looked up
    // there.
    std::size_t File;
    // Counted from the start of its own file, so it still finds the reading after records before
    // it were skipped.
    std::size_t K;
    TRow Row;
};

// The reference rows of each file, in the order of their first times,
// each record later than every record taken before it; then the range and
// the buckets.
std::vector<TRow> ExpectedRows(const std::vector<tools::TGeneratedHis>& files, const TCase& c,
                               const TTableShape& shape) {
    // Each file is converted alone by the reference, so nothing of the joining under test enters
    // the expected rows.
    std::vector<std::vector<TRow>> plain;
    for (const tools::TGeneratedHis& his : files)
        plain.push_back(RowsOfDbf(tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes));
    std::vector<std::size_t> order(files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Times are compared as text, which works because they have a fixed width and run from the
    // year down to the second. The sort must be stable: of two files with equal starts the one
    // given first has to stay first and win the overlap. Each file needs at least one row, as its
    // first is read here.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return plain[a][0][0] < plain[b][0][0]; });
    std::vector<TRecord> records;
    // The strict comparison drops equal times too, which is what makes the earlier file win. For
    // {0} and {150} the second file loses its first 150 records, up to 14:09:59, and goes on from
    // 14:10:00; a file entirely inside another loses all of them.
    for (const std::size_t f : order)
        for (std::size_t k = 0; k < plain[f].size(); ++k)
            if (records.empty() || plain[f][k][0] > records.back().Row[0]) records.push_back({f, k, plain[f][k]});
    // FormatRecTime takes milliseconds, hence the factor of 1000.
    const auto fromText = [&](std::int64_t second) { return FormatRecTime(second * 1000); };
    std::vector<TRecord> kept;
    // The range is cut after the splice and includes its start but not its end. From 14:08:00 to
    // 14:13:20 leaves 120 records of the file at 0 and 200 of the file at 300.
    for (const TRecord& r : records)
        if ((!shape.HasFrom || r.Row[0] >= fromText(shape.FromSecond)) && (!shape.HasTo || r.Row[0] < fromText(shape.ToSecond)))
            kept.push_back(r);
    // No choice of channels means both. Numbers count from 1, so a channel's number is also the
    // place of its text in a row, behind the time at 0.
    std::vector<int> channels = shape.Channels;
    if (channels.empty()) channels = {1, 2};
    std::vector<TRow> rows;
    // Each round turns kept[at] up to but not including kept[end] into one row. The records are in
    // time order, so those of one bucket lie side by side even when they come from two files.
    // Without buckets end stays at + 1 and each record gives its own row.
    for (std::size_t at = 0; at < kept.size();) {
        const std::string time = c.Every == 0 ? kept[at].Row[0] : BucketTimeOf(kept[at].Row[0], c.Every);
        std::size_t end = at + 1;
        while (c.Every > 0 && end < kept.size() && BucketTimeOf(kept[end].Row[0], c.Every) == time) ++end;
        TRow row{time};
        for (const int n : channels) {
            // Uses the scale of the file the record came from. Raw readings of different files
            // cannot be compared: 65535 is 100 on a scale from 0 to 100 but 50 on one from -50 to
            // 50.
            const auto valueOf = [&](const TRecord& r) {
                return ValueOf(files[r.File].Channels[static_cast<std::size_t>(n - 1)], r.K);
            };
            const auto textOf = [&](const TRecord& r) { return r.Row[static_cast<std::size_t>(n)]; };
            // Largest and smallest are found by number, as padded texts with signs would sort
            // differently.
            const auto byValue = [&](const TRecord& a, const TRecord& b) { return valueOf(a) < valueOf(b); };
            if (c.Every == 0) {
                row.push_back(textOf(kept[at]));
            } else if (c.Agg == "mean") {
                // The mean is taken over the values themselves and becomes text only at the end,
                // so the rounding of single texts does not add up. Each record counts once,
                // whichever file it is from.
                long double sum = 0;
                for (std::size_t i = at; i < end; ++i) sum += valueOf(kept[i]);
                row.push_back(tools::ReferenceValueText(static_cast<double>(sum / static_cast<long double>(end - at))));
            } else if (c.Agg == "max") {
                // The winner is chosen by value, but its text is copied from the reference row, so
                // it is written just as it would be without buckets.
                row.push_back(textOf(*std::max_element(kept.begin() + static_cast<std::ptrdiff_t>(at),
                                                       kept.begin() + static_cast<std::ptrdiff_t>(end), byValue)));
            } else if (c.Agg == "min") {
                row.push_back(textOf(*std::min_element(kept.begin() + static_cast<std::ptrdiff_t>(at),
                                                       kept.begin() + static_cast<std::ptrdiff_t>(end), byValue)));
            } else {
                // Reached for "first" and "last"; end is one past the bucket, so its last record
                // is at end - 1.
                row.push_back(textOf(c.Agg == "first" ? kept[at] : kept[end - 1]));
            }
        }
        rows.push_back(row);
        at = end;
    }
    return rows;
}

// Sends the options through the program's own parser, so a case is shaped as the same words on a
// command line would be. The table and the two inputs are there only to complete the command. If
// parsing fails, the test is marked as failed and goes on with a default shape.
TTableShape ShapeOf(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--merge", "out.dbf"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"a.HIS", "b.HIS"});
    const auto parsed = cli::ParseArguments(args);
    EXPECT_TRUE(parsed) << parsed.Fault().Cause;
    return parsed ? parsed->Shaping.Shape : TTableShape{};
}

// What one joining left behind: its outcome, its messages and, kept apart from them, its notes.
struct TJoined {
    TConversionOutcome Outcome;
    testkit::TRecordedReport Report;
    std::vector<std::string> Notes;
};

// The note handler writes into run by reference, so the conversion has to finish before run is
// returned. The handler is replaced after Operations() has filled in the others, which would
// otherwise overwrite it.
TJoined Join(const std::vector<std::string>& inputs, const std::string& table, const TTableShape& shape) {
    TJoined run;
    TConversionReport report = run.Report.Operations();
    report.ShowNote = [&run](const std::string& note) { run.Notes.push_back(note); };
    run.Outcome = RunMergedConversion(inputs, table, shape, report);
    return run;
}

}  // namespace

TEST(Merge, RowsAreTheFilesReferenceRowsSplicedInTimeOrder) {
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        const TTempDir dir;
        std::vector<tools::TGeneratedHis> files;
        std::vector<std::string> inputs;
        for (std::size_t i = 0; i < c.Files.size(); ++i) {
            files.push_back(HisOf(c.Files[i], static_cast<std::uint32_t>(i + 3)));
            inputs.push_back(dir.File("in" + std::to_string(i) + ".HIS"));
            ASSERT_TRUE(tools::WriteHisFile(inputs.back(), files.back()));
        }
        // The same parsed shape goes to the run and to the expected rows, so both see the same
        // range and channels.
        const TTableShape shape = ShapeOf(c.Options);
        const TJoined run = Join(inputs, dir.File("out.dbf"), shape);
        // ASSERT leaves the whole test, so a case that does not convert also ends the cases after
        // it. The first message is printed only if there is one.
        ASSERT_EQ(run.Outcome, TConversionOutcome::Converted) << (run.Report.Messages.empty() ? "" : run.Report.Messages[0]);
        EXPECT_EQ(RowsOfDbf(testkit::ReadBytes(dir.File("out.dbf"))), ExpectedRows(files, c, shape));
        // The counts must agree before the loop below may index both lists.
        ASSERT_EQ(run.Notes.size(), c.Notes.size()) << (run.Notes.empty() ? "" : run.Notes[0]);
        for (std::size_t i = 0; i < c.Notes.size(); ++i) EXPECT_NE(run.Notes[i].find(c.Notes[i]), std::string::npos) << run.Notes[i];
    }
}

TEST(Merge, NotesNameTheFilesTheSpanAndTheCount) {
    const TTempDir dir;
    const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS"), c = dir.File("c.HIS");
    ASSERT_TRUE(tools::WriteHisFile(a, HisOf({0}, 1)));
    ASSERT_TRUE(tools::WriteHisFile(b, HisOf({150, 256, 300, -50, 50}, 2)));
    ASSERT_TRUE(tools::WriteHisFile(c, HisOf({1000, 256, 300, -50, 50}, 3)));
    // The files are given latest first, yet the notes are expected in order of time.
    const TJoined run = Join({c, b, a}, dir.File("out.dbf"), {});
    ASSERT_EQ(run.Outcome, TConversionOutcome::Converted);
    // One overlap, one change of scale and one gap. The files b and c share the scale from -50 to
    // 50, so the step between them adds no second note on scales.
    ASSERT_EQ(run.Notes.size(), 3u);
    // a ends with second 299 and b begins at 150, so b's records 150 to 299 are skipped: 150 of
    // them, from 14:07:30 to 14:09:59.
    EXPECT_EQ(run.Notes[0], "<" + b + "> overlaps <" + a +
                                ">: its 150 records from 2004/10/20 14:07:30 to 2004/10/20 14:09:59 are skipped");
    EXPECT_EQ(run.Notes[1], "channel 1 changes its scale from 0 to 100 in <" + a + "> to -50 to 50 in <" + b + ">");
    // The gap is named by the records on both sides of it: b's last, at second 449, and c's first,
    // at second 1000.
    EXPECT_EQ(run.Notes[2], "no records between 2004/10/20 14:12:29 in <" + b + "> and 2004/10/20 14:21:40 in <" +
                                c + ">");
}

// 600 rows in parts of 250 give 250, 250 and 100. The seam after row 300 falls inside the second
// part, so a count of rows that began anew with each file would show here.
TEST(Merge, PartsRunAcrossTheFilesAndTogetherHoldTheWhole) {
    const TTempDir dir;
    const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS");
    ASSERT_TRUE(tools::WriteHisFile(a, HisOf({0}, 1)));
    ASSERT_TRUE(tools::WriteHisFile(b, HisOf({300}, 2)));
    const TJoined whole = Join({a, b}, dir.File("whole.dbf"), {});
    ASSERT_EQ(whole.Outcome, TConversionOutcome::Converted);
    const TJoined parts = Join({a, b}, dir.File("part.dbf"), ShapeOf({"--split-rows", "250"}));
    ASSERT_EQ(parts.Outcome, TConversionOutcome::Converted);
    std::vector<TRow> joined;
    for (int part = 1; part <= 3; ++part) {
        const std::vector<TRow> rows = RowsOfDbf(testkit::ReadBytes(dir.File("part-" + std::to_string(part) + ".dbf")));
        EXPECT_EQ(rows.size(), part < 3 ? 250u : 100u);
        joined.insert(joined.end(), rows.begin(), rows.end());
    }
    EXPECT_EQ(joined, RowsOfDbf(testkit::ReadBytes(dir.File("whole.dbf"))));
    // The three parts hold all 600 rows, so a fourth would be an empty or surplus one.
    EXPECT_FALSE(std::filesystem::exists(testkit::PathOf(dir.File("part-4.dbf"))));
}

TEST(Merge, AFileThatDoesNotFitOrCannotBeReadStopsItBeforeAnythingIsPlaced) {
    const TTempDir dir;
    const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS"), bad = dir.File("bad.HIS");
    ASSERT_TRUE(tools::WriteHisFile(a, HisOf({0}, 1)));
    tools::TGeneratedHis three = HisOf({300}, 2);
    // A copy of an existing channel has the right number of readings, so the file is sound by
    // itself and differs from a only in its channel count.
    three.Channels.push_back(three.Channels[0]);
    ASSERT_TRUE(tools::WriteHisFile(b, three));
    std::vector<unsigned char> cut = tools::BuildHisBytes(HisOf({600}, 3));
    cut.resize(cut.size() / 2);
    testkit::WriteBytes(bad, cut);
    const std::string table = dir.File("out.dbf");
    // An earlier table under the same name, whose three bytes must survive each refusal.
    testkit::WriteBytes(table, {'o', 'l', 'd'});
    struct TRefusal {
        const char* Name;
        std::vector<std::string> Inputs;
        std::string Named;   // the file the message names
        // Empty where only the start of the message matters: an empty text is found in any
        // message, so that check then passes by itself.
        std::string Words;   // and words of its cause
    };
    // Taken once all inputs and the old table are written, so that any file a refused run leaves
    // behind shows up as a difference.
    const std::vector<std::string> entries = dir.Entries();
    const std::vector<TRefusal> refusals = {
        {"different channel counts", {a, b}, b, "it has 3 channels where <" + a + "> has 2"},
        {"a file cut short", {a, bad}, bad, ""},
        {"a file that is not there", {a, dir.File("none.HIS")}, dir.File("none.HIS"), ""},
    };
    for (const TRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.Name);
        const TJoined run = Join(refusal.Inputs, table, {});
        EXPECT_EQ(run.Outcome, TConversionOutcome::HistoryUnreadable);
        ASSERT_EQ(run.Report.Messages.size(), 1u);
        // Position 0 means that the message begins with these words and does not merely contain
        // them.
        EXPECT_EQ(run.Report.Messages[0].find("History file <" + refusal.Named + "> cannot be converted: "), 0u)
            << run.Report.Messages[0];
        EXPECT_NE(run.Report.Messages[0].find(refusal.Words), std::string::npos) << run.Report.Messages[0];
        EXPECT_EQ(testkit::ReadBytes(table), (std::vector<unsigned char>{'o', 'l', 'd'}));
        EXPECT_EQ(dir.Entries(), entries);
    }
}

TEST(Merge, TheCommandLineJoinsRefusesAnInputAsTheTableAndTellsWhatItWouldWrite) {
    const TTempDir dir;
    const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS");
    ASSERT_TRUE(tools::WriteHisFile(a, HisOf({0}, 1)));
    ASSERT_TRUE(tools::WriteHisFile(b, HisOf({300}, 2)));
    EXPECT_EQ(cli::RunCommandLine({"-q", "--merge", dir.File("out.csv"), "--format", "csv", b, a}), 0);
    const std::vector<unsigned char> csv = testkit::ReadBytes(dir.File("out.csv"));
    // One heading line and 600 records. The inputs were given in reverse order and still count in
    // full.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 601);
    EXPECT_EQ(cli::RunCommandLine({"--info", "--merge", a, b}), 0);
    EXPECT_EQ(cli::RunCommandLine({"--info", "--merge", "--every", "1min", a, b}), 0);
    // The table may not take the place of one of its inputs.
    const std::vector<unsigned char> before = testkit::ReadBytes(a);
    EXPECT_EQ(cli::RunCommandLine({"-q", "--merge", "--format", "dbf", a, b}), 2);  // a history file's name
    const std::string link = dir.File("a.dbf");
    // Where the system does not let the test make a link, this check is left out. The link's name
    // ends in .dbf, so the name alone does not give it away as an input; the run is refused with 1
    // and not with the 2 of a wrong command line.
    if (testkit::MakeSymlink(a, link)) {
        EXPECT_EQ(cli::RunCommandLine({"-q", "--merge", link, a, b}), 1);
    }
    // Neither refusal may have written through the name or the link into the history file.
    EXPECT_EQ(testkit::ReadBytes(a), before);
    // A table without any input is a wrong command line, and so is a table together with an output
    // folder.
    EXPECT_EQ(cli::RunCommandLine({"--merge", dir.File("x.dbf")}), 2);
    EXPECT_EQ(cli::RunCommandLine({"--merge", dir.File("x.dbf"), "-o", testkit::Utf8Of(dir.Path), a}), 2);
}

TEST(Merge, AStopLeavesTheTableAsItWasAndNothingNew) {
    const TTempDir dir;
    const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS"), table = dir.File("out.dbf");
    ASSERT_TRUE(tools::WriteHisFile(a, HisOf({0, 256, 20'000}, 1)));
    ASSERT_TRUE(tools::WriteHisFile(b, HisOf({20'000, 256, 20'000}, 2)));
    testkit::WriteBytes(table, {'o', 'l', 'd'});
    const std::vector<std::string> entries = dir.Entries();
    testkit::TRecordedReport recorded;
    TConversionReport report = recorded.Operations();
    // Answers yes from the first time it is asked, so the run is stopped long before its 40,000
    // records could be done.
    report.StopRequested = [] { return true; };
    EXPECT_EQ(RunMergedConversion({a, b}, table, {}, report), TConversionOutcome::Stopped);
    // A stop is an outcome of its own and not a failure, so no message goes with it.
    EXPECT_TRUE(recorded.Messages.empty());
    EXPECT_EQ(testkit::ReadBytes(table), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_EQ(dir.Entries(), entries);
}

TEST(Merge, AnExactContinuationGivesTheTableOfOneFileByteForByteInEveryFormat) {
    const TTempDir dir;
    // Two folders let both runs use the same file names, so a name that finds its way into the
    // output cannot make a difference.
    std::filesystem::create_directory(testkit::PathOf(dir.File("one")));
    std::filesystem::create_directory(testkit::PathOf(dir.File("two")));
    const tools::TGeneratedHis whole = HisOf({0, 256, 600}, 5);
    // The first half begins as a copy of the whole. The second half starts 300 seconds later,
    // exactly where 300 records of one second end.
    tools::TGeneratedHis first = whole, second = HisOf({300, 256, 300}, 5);
    // The count has to be lowered together with the readings cut below, or the header would
    // promise more than the file holds.
    first.SampleCount = 300;
    for (std::size_t i = 0; i < whole.Channels.size(); ++i) {
        const std::vector<std::uint16_t>& samples = whole.Channels[i].Samples;
        first.Channels[i].Samples.assign(samples.begin(), samples.begin() + 300);
        second.Channels[i].Samples.assign(samples.begin() + 300, samples.end());
    }
    // The workbook is named after the first file's recording.
    ASSERT_TRUE(tools::WriteHisFile(dir.File("one/run.HIS"), whole));
    ASSERT_TRUE(tools::WriteHisFile(dir.File("two/run.HIS"), first));
    ASSERT_TRUE(tools::WriteHisFile(dir.File("two/next.HIS"), second));
    for (const char* format : {"dbf", "csv", "xlsx"}) {
        SCOPED_TRACE(format);
        // 7 does not divide the 300 seconds before the seam, so bucket edges cannot fall on both
        // the first record and the seam.
        const std::vector<std::string> options = {"--format", format, "--every", "7s", "--agg", "max"};
        const std::string name = std::string("out.") + format;
        std::vector<std::string> single = options;
        single.insert(single.end(), {"-q", dir.File("one/run.HIS"), dir.File("one/" + name)});
        ASSERT_EQ(cli::RunCommandLine(single), 0);
        std::vector<std::string> joined = options;
        // The later file comes first, so the joining has to sort the two before it can match the
        // single file.
        joined.insert(joined.end(), {"-q", "--merge", dir.File("two/" + name), dir.File("two/next.HIS"),
                                     dir.File("two/run.HIS")});
        ASSERT_EQ(cli::RunCommandLine(joined), 0);
        const std::vector<unsigned char> one = testkit::ReadBytes(dir.File("one/" + name));
        const std::vector<unsigned char> two = testkit::ReadBytes(dir.File("two/" + name));
        // A workbook is a zip archive, so it is compared by the names and contents of its entries,
        // in order, and not by the bytes of the container.
        if (std::string(format) != "xlsx") {
            EXPECT_EQ(one, two);
            continue;
        }
        const testkit::TZipContents a = testkit::ReadZip(one), b = testkit::ReadZip(two);
        ASSERT_EQ(a.Failure, "");
        // Equal counts let one index run through both lists.
        ASSERT_EQ(a.Entries.size(), b.Entries.size());
        for (std::size_t i = 0; i < a.Entries.size(); ++i) {
            EXPECT_EQ(a.Entries[i].Name, b.Entries[i].Name);
            EXPECT_EQ(a.Entries[i].Data, b.Entries[i].Data) << a.Entries[i].Name;
        }
    }
}

// A recording split into two files by this test: the chart of the two
// joined is the chart of the whole file, shaped the same way, apart from
// the title that names the files.
TEST(MergeChart, ASplitRecordingDrawsTheChartOfTheWholeFile) {
    const TTempDir dir;
    std::filesystem::create_directory(testkit::PathOf(dir.File("one")));
    std::filesystem::create_directory(testkit::PathOf(dir.File("two")));
    const tools::TGeneratedHis whole = HisOf({0, 512, 3000}, 7);
    // 1300 records of 2 s last 2600 seconds, so the second file begins at 14:48:20 with the
    // remaining 1700 records.
    tools::TGeneratedHis first = whole, second = HisOf({2600, 512, 1700}, 7);
    first.SampleCount = 1300;
    for (std::size_t i = 0; i < whole.Channels.size(); ++i) {
        const std::vector<std::uint16_t>& samples = whole.Channels[i].Samples;
        first.Channels[i].Samples.assign(samples.begin(), samples.begin() + 1300);
        second.Channels[i].Samples.assign(samples.begin() + 1300, samples.end());
    }
    ASSERT_TRUE(tools::WriteHisFile(dir.File("one/run.HIS"), whole));
    ASSERT_TRUE(tools::WriteHisFile(dir.File("two/run.HIS"), first));
    ASSERT_TRUE(tools::WriteHisFile(dir.File("two/next.HIS"), second));
    // The ranges with --from and --to all reach across the seam at 14:48:20, so each chart is
    // drawn from both files.
    const std::vector<std::vector<std::string>> shapes = {
        {},
        {"--chart-width", "400"},
        {"--from", "2004/10/20 14:40:00", "--to", "2004/10/20 15:30:00"},
        {"--to", "2004/10/20 15:00:00", "--channels", "2"},
        {"--every", "1min", "--chart-width", "5000"},
    };
    for (const std::vector<std::string>& options : shapes) {
        SCOPED_TRACE(::testing::PrintToString(options));
        std::vector<std::string> single = {"-q", "--chart", dir.File("one/c.svg")};
        single.insert(single.end(), options.begin(), options.end());
        single.push_back(dir.File("one/run.HIS"));
        ASSERT_EQ(cli::RunCommandLine(single), 0);
        std::vector<std::string> joined = {"-q", "--chart", dir.File("two/c.svg"), "--merge"};
        joined.insert(joined.end(), options.begin(), options.end());
        joined.insert(joined.end(), {dir.File("two/next.HIS"), dir.File("two/run.HIS")});
        ASSERT_EQ(cli::RunCommandLine(joined), 0);
        const std::vector<unsigned char> one = testkit::ReadBytes(dir.File("one/c.svg"));
        const std::vector<unsigned char> two = testkit::ReadBytes(dir.File("two/c.svg"));
        std::string drawn(two.begin(), two.end());
        // The title names the earliest file, although next.HIS was given first. The angle brackets
        // tie the match to the whole text of an element.
        const std::string title = ">run.HIS + 1 more<";
        const std::size_t at = drawn.find(title);
        ASSERT_NE(at, std::string::npos) << drawn.substr(0, 600);
        // With the title put back to that of the single file, the rest must match character for
        // character.
        drawn.replace(at, title.size(), ">run.HIS<");
        EXPECT_EQ(drawn, std::string(one.begin(), one.end()));
    }
}

// Records are placed by their times: a break between two files stays
// empty, a file with a longer interval spreads over more columns, and a
// channel whose scale changes is drawn on one scale holding both.
TEST(MergeChart, ABreakStaysEmptyAndEachFileKeepsItsIntervalAndItsScale) {
    const TTempDir dir;
    // The first file ends at second 300. The second runs from 1000 with 150 records of 2 s, so its
    // last record is at 1298 and its interval ends at 1300.
    tools::TGeneratedHis early = HisOf({0, 256, 300}, 1), late = HisOf({1000, 512, 150, -50, 50}, 2);
    // The two constants are the ends of the joint scale from -50 to 100, so brought onto that
    // scale they are still exactly 65535 and 0.
    std::fill(early.Channels[0].Samples.begin(), early.Channels[0].Samples.end(), 65535);  // 100
    std::fill(late.Channels[0].Samples.begin(), late.Channels[0].Samples.end(), 0);        // -50
    const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS");
    ASSERT_TRUE(tools::WriteHisFile(a, early));
    ASSERT_TRUE(tools::WriteHisFile(b, late));
    const TResult<TMergedChart> merged = MergedChartOf({b, a}, {}, 1200);
    ASSERT_TRUE(merged) << merged.Fault().Cause;
    EXPECT_EQ(merged->Summary.Notes.size(), 2u);  // the break and the scale
    const TChart& chart = merged->Chart;
    EXPECT_EQ(chart.Title, "a.HIS + 1 more");
    // The subtitle ends with the time of the last record, 1298 s after 14:05:00, while the span
    // below also counts its 2 s.
    EXPECT_EQ(chart.Subtitle, "2004/10/20 14:05:00 \u2013 2004/10/20 14:26:38");
    // From the first record to the end of the last one's interval.
    EXPECT_DOUBLE_EQ(chart.SpanMs, 1'300'000.0);
    ASSERT_EQ(chart.Strips.size(), 2u);
    const TChartStrip& changed = chart.Strips[0];
    // The lower of 0 and -50 and the higher of 100 and 50: neither file's own scale would hold
    // both.
    EXPECT_EQ(changed.Low, -50.0f);
    EXPECT_EQ(changed.High, 100.0f);
    EXPECT_EQ(chart.Strips[1].Low, -10.0f);
    EXPECT_EQ(chart.Strips[1].High, 90.0f);
    const std::size_t columns = changed.Columns.size();
    ASSERT_EQ(columns, 1080u);
    // Column c holds the times [c, c + 1) × 1300 s / 1080 columns.
    std::size_t early_columns = 0, late_columns = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        SCOPED_TRACE(c);
        const TEnvelopeColumn& column = changed.Columns[c];
        const double from = static_cast<double>(c) * 1300 / 1080, to = static_cast<double>(c + 1) * 1300 / 1080;
        // Only columns that lie wholly before the break are held to readings. Column 249, from
        // about 299.7 to 300.9 s, straddles its start and is not checked by any branch.
        if (to <= 300) {
            ASSERT_TRUE(column.HasReadings());
            EXPECT_EQ(column.Lowest, 65535);
            EXPECT_EQ(column.Highest, 65535);
            ++early_columns;
        } else if (from >= 300 && to <= 1000) {
            EXPECT_FALSE(column.HasReadings());
        } else if (to > 1000) {
            // One record every 2 s: a column 1.2 s wide holds one or none.
            if (column.HasReadings()) {
                EXPECT_EQ(column.Lowest, 0);
                EXPECT_EQ(column.Highest, 0);
                ++late_columns;
            }
        }
    }
    // A column is 1300 / 1080, about 1.204 s, wide, and 300 / 1.204 is about 249.2, so 249 columns
    // end by second 300.
    EXPECT_EQ(early_columns, 249u);
    // Records 2 s apart never share a column of 1.2 s, so each of the 150 has its own.
    EXPECT_EQ(late_columns, 150u);
    // The outline breaks at the break alone, not where every other column
    // of the later file is empty: one closed outline for each file.
    EXPECT_EQ(EnvelopeOutlines(changed, StripFrame(chart, 0), chart.BreakColumns).size(), 2u);
    const std::string svg = ChartSvg(chart);
    const std::size_t envelope = svg.find("class=\"envelope\"");
    ASSERT_NE(envelope, std::string::npos);
    // Cuts out the first envelope element alone, which belongs to the channel whose scale changes,
    // so that the path letters of other elements are not counted.
    const std::string outline = svg.substr(envelope, svg.find("/>", envelope) - envelope);
    // In path data M starts an outline and Z closes it, so two of each confirm in the drawn text
    // what EnvelopeOutlines gave.
    EXPECT_EQ(std::count(outline.begin(), outline.end(), 'M'), 2) << outline.substr(0, 200);
    EXPECT_EQ(std::count(outline.begin(), outline.end(), 'Z'), 2);
}

TEST(MergeChart, AFileThatDoesNotFitOrCannotBeReadGivesNoChartButTheMessageNamingIt) {
    const TTempDir dir;
    const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS"), missing = dir.File("missing.HIS");
    ASSERT_TRUE(tools::WriteHisFile(a, HisOf({0}, 1)));
    tools::TGeneratedHis three = testkit::SmallHis(3, 100, 2);
    ASSERT_TRUE(tools::WriteHisFile(b, three));
    // Three ways to fail: a file that is not there, a file with three channels after one with two,
    // and a choice of channel 3 where the files have two. The last passes the parser, which is
    // given no real file here, and so has to be caught when the chart is made.
    const struct {
        std::vector<std::string> Inputs;
        TTableShape Shape;
        std::string Names;
    } rows[] = {
        {{a, missing}, {}, missing},
        {{a, b}, {}, b},
        {{a, a}, ShapeOf({"--channels", "3"}), a},
    };
    for (const auto& row : rows) {
        const TResult<TMergedChart> merged = MergedChartOf(row.Inputs, row.Shape, 1200);
        ASSERT_FALSE(merged) << row.Names;
        // The fault is checked as the finished text a user would read, which has to name the file
        // at fault.
        const std::string said = FixedText(merged.Fault());
        EXPECT_NE(said.find(row.Names), std::string::npos) << said;
    }
}
