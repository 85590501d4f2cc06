/*
 * Runs the his2dbf program against small generated recordings and checks its exit status, the two
 * output streams and the files left in a scratch folder. RunHis2dbf goes through a shell and reads
 * back what was printed, while the tests that send signals fork and exec the program themselves so
 * that they hold its process id. A third group calls cli::RunPrinted inside the test process, with
 * a runner of its own, to raise errors, ask for a stop or change a file at a chosen moment.
 * Expected tables come from Expected, which converts the same generated recording in memory. Exit
 * statuses follow one scheme throughout: 0 done, 1 something failed, 2 the command line or the -o
 * folder was refused, 128 plus the signal number when stopped.
 */
#include "Batch.h"
#include "ShapeReport.h"
#include "host/Host.h"
#include "host/Language.h"
#include "DbfTable.h"
#include "ReferenceConversion.h"
#include "TestKit.h"
#include "TextWidth.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using testkit::TTempDir;

namespace {

// How the one table of a run ended.
enum class TFileResult { Converted, Failed, Stopped };
// Stopped is looked at first, since a stopped run has not converted its file either and would
// otherwise pass for a failure. Converted counts history files, not tables, so a split into
// several parts still gives 1; the mapping therefore holds just for plans with a single history
// file.
TFileResult ResultOf(const conversion::TRunResult& result) {
    if (result.Stopped) return TFileResult::Stopped;
    return result.Converted == 1 ? TFileResult::Converted : TFileResult::Failed;
}

// Status is the exit status, or -1 when the shell did not end by exiting. Out and Err stay empty
// when a redirection sent that stream elsewhere.
struct TProgramRun {
    int Status;
    std::string Out;
    std::string Err;
};

// Between single quotes the shell takes every character as it stands, so spaces and "<" need no
// care. A single quote inside the text would end the quoting early; names and options passed here
// must not hold one.
std::string Quoted(const std::string& text) {
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    return quoted;
}

// `redirections` come after those to the files Out and Err are read from,
// and take their place: ">/dev/full" leaves Out empty. `before` is a shell
// command line's beginning: settings, or a command that runs the program.
TProgramRun RunHis2dbf(const TTempDir& dir, const std::vector<std::string>& args, const std::string& redirections = "",
                       const std::string& before = "") {
    // `before` goes in unquoted because it is shell syntax, and it must end in a space or a
    // separator since the program's path follows it directly.
    std::string command = before + Quoted(HIS2DBF_PROGRAM);
    for (const std::string& arg : args) command.append(" ").append(Quoted(arg));
    // Both capture files lie in the test's own folder, under names the program never sees as
    // arguments. They exist while the program runs and have to be gone before a test compares
    // dir.Entries().
    const std::string out = dir.File(".out"), err = dir.File(".err");
    // The shell applies redirections from left to right, so one given by the test overrides the
    // capture file, which has by then been created empty. Standard input is /dev/null, so a
    // program that tried to read would get the end of the file at once instead of waiting.
    command.append(" >").append(Quoted(out)).append(" 2>").append(Quoted(err)).append(" </dev/null ").append(redirections);
    // std::system gives a wait status, not an exit status: a program that exits with 2 gives 512
    // on Linux, which WEXITSTATUS turns back into 2. A failed call gives -1, which WIFEXITED
    // refuses, so it ends up as -1 here too.
    const int status = std::system(command.c_str());
    TProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", ""};
    auto text = [](const std::string& path) {
        const std::vector<unsigned char> bytes = testkit::ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    };
    run.Out = text(out);
    run.Err = text(err);
    // Removed after reading, or every list of the folder's entries would hold ".err" and ".out",
    // and a later run could be judged by old text.
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

// The start of a command that runs a program as a user whose locale is
// `locale` would: LANG, with nothing in LC_ALL, LC_MESSAGES or LANGUAGE to
// override it.
std::string InLocale(const std::string& locale) {
    // The trailing space separates the setting from the program's quoted path. LANG has the lowest
    // priority of these variables, so one of the others inherited from the tester's environment
    // would decide the language instead.
    return "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=" + locale + " ";
}

// `before` stands ahead of env because it may hold shell built-ins such as trap and ulimit. They
// act on the shell itself and are inherited by what it starts; env could not run them.
TProgramRun RunHis2dbfIn(const std::string& locale, const TTempDir& dir, const std::vector<std::string>& args,
                         const std::string& before = "") {
    return RunHis2dbf(dir, args, "", before + InLocale(locale));
}

// The words of `text`, between white space.
std::vector<std::string> Words(const std::string& text) {
    // Comparing words instead of text leaves the padding out, so two tables whose columns differ
    // in width are equal when their numbers are.
    std::istringstream words(text);
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

// The recording is built in memory from the same description that WriteHisFile puts on disk, so
// the expected bytes owe nothing to a run of his2dbf.
std::vector<unsigned char> Expected(const tools::TGeneratedHis& his) {
    return tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes;
}

}  // namespace

// Without a table name the table lands beside the recording, with the extension replaced by .dbf;
// a second name puts it there instead. The second run also shows what -q silences: the success
// line, with nothing else printed in its place.
TEST(Cli, ConvertsOneFileBesideItOrToTheNamedTable) {
    TTempDir dir;
    const tools::TGeneratedHis his = testkit::SmallHis(3, 50);
    tools::WriteHisFile(dir.File("run.HIS"), his);

    TProgramRun run = RunHis2dbf(dir, {dir.File("run.HIS")});
    // A success line goes to standard output, in the recorder's Chinese text whatever the language
    // of the run.
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "檔案 <" + dir.File("run.dbf") + "> 輸出完畢!!\n");
    EXPECT_EQ(run.Err, "");  // no progress bar when standard error is not a terminal
    EXPECT_EQ(testkit::ReadBytes(dir.File("run.dbf")), Expected(his));

    run = RunHis2dbf(dir, {"-q", dir.File("run.HIS"), dir.File("other.dbf")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out + run.Err, "");
    EXPECT_EQ(testkit::ReadBytes(dir.File("other.dbf")), Expected(his));
}

// The broken recording stands between two good ones on the command line, so a batch that ended at
// its first failure would leave b.dbf unwritten, and one that forgot the failure would exit with
// 0.
TEST(Cli, ConvertsManyFilesAndGoesOnAfterAFailure) {
    TTempDir dir;
    const tools::TGeneratedHis a = testkit::SmallHis(1, 10, 1), b = testkit::SmallHis(2, 20, 2);
    tools::WriteHisFile(dir.File("a.HIS"), a);
    tools::WriteHisFile(dir.File("b.HIS"), b);
    // Three bytes cannot hold the 32-byte header, so this input is refused on reading and gets no
    // table.
    testkit::WriteBytes(dir.File("bad.HIS"), {1, 2, 3});
    std::filesystem::create_directory(dir.File("out"));

    TProgramRun run = RunHis2dbf(dir, {"-o", dir.File("out"), dir.File("a.HIS"), dir.File("bad.HIS"), dir.File("b.HIS")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "檔案 <" + dir.File("out") + "/a.dbf> 輸出完畢!!\n檔案 <" + dir.File("out") + "/b.dbf> 輸出完畢!!\n");
    // With a failure in the batch the summary goes to standard error, after the lines that tell of
    // the failures. The counts add up to the inputs: 2 converted and 1 failed of 3.
    EXPECT_EQ(run.Err, "History file <" + dir.File("bad.HIS") +
                           "> cannot be converted: it is shorter than its 32-byte header (3 bytes).\n"
                           "his2dbf: 2 of 3 history files converted, 1 failed\n");
    EXPECT_EQ(testkit::ReadBytes(dir.File("out/a.dbf")), Expected(a));
    EXPECT_EQ(testkit::ReadBytes(dir.File("out/b.dbf")), Expected(b));
    EXPECT_FALSE(std::filesystem::exists(dir.File("out/bad.dbf")));

    run = RunHis2dbf(dir, {"-o", dir.File("out"), dir.File("a.HIS")});
    EXPECT_EQ(run.Status, 0);
    // A batch without failures puts its summary on standard output, and -o makes a batch even of
    // one file. The noun follows the total, "1 history file" here and "3 history files" above.
    EXPECT_EQ(run.Out, "檔案 <" + dir.File("out") + "/a.dbf> 輸出完畢!!\nhis2dbf: 1 of 1 history file converted, 0 failed\n");
}

// In a batch a table is named after its recording's file name without folder or extension, so
// inputs from different folders can claim the same table. The first on the command line gets it,
// each later claimant is a failure of its own, and the other inputs still convert.
TEST(Cli, InputsOfABatchWithOneTableNameConvertOnlyTheFirst) {
    TTempDir dir;
    const tools::TGeneratedHis first = testkit::SmallHis(1, 10, 1), second = testkit::SmallHis(2, 20, 2);
    std::filesystem::create_directories(dir.File("d1"));
    std::filesystem::create_directories(dir.File("d2"));
    std::filesystem::create_directories(dir.File("out"));
    tools::WriteHisFile(dir.File("d1/x.HIS"), first);
    tools::WriteHisFile(dir.File("d2/x.HIS"), second);
    // Differs from its neighbour just in the case of the extension, which is dropped in naming the
    // table: x.his and x.HIS both lead to x.dbf.
    tools::WriteHisFile(dir.File("d2/x.his"), second);
    tools::WriteHisFile(dir.File("y.HIS"), second);
    // `earlier` is the input that got the table, not the one before in the list. With d1/x.HIS,
    // d2/x.his and d2/x.HIS, both refusals name d1/x.HIS.
    auto clash = [&](const char* later, const char* earlier) {
        std::string line = "<";
        line.append(dir.File(later)).append(">: not converted: <").append(dir.File(earlier));
        return line.append("> has the same table <").append(dir.File("out/x.dbf")).append(
            ">; convert it into another folder\n");
    };
    struct Row {
        const char* Name;
        std::vector<std::string> Inputs;
        std::string Err;
    } const rows[] = {
        {"two files of one name", {"d1/x.HIS", "y.HIS", "d2/x.HIS"},
         clash("d2/x.HIS", "d1/x.HIS") + "his2dbf: 2 of 3 history files converted, 1 failed\n"},
        {"one file twice", {"d1/x.HIS", "d1/x.HIS"},
         clash("d1/x.HIS", "d1/x.HIS") + "his2dbf: 1 of 2 history files converted, 1 failed\n"},
        {"three of one name", {"d1/x.HIS", "d2/x.his", "d2/x.HIS"},
         clash("d2/x.his", "d1/x.HIS") + clash("d2/x.HIS", "d1/x.HIS") +
             "his2dbf: 1 of 3 history files converted, 2 failed\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        std::vector<std::string> args = {"-q", "-o", dir.File("out")};
        for (const std::string& input : row.Inputs) args.push_back(dir.File(input));
        const TProgramRun run = RunHis2dbf(dir, args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, row.Err);
        // The first recording has one channel and the second two, so their tables cannot be equal;
        // a later input written over the first would show here.
        EXPECT_EQ(testkit::ReadBytes(dir.File("out/x.dbf")), Expected(first));
        // Taken away before the next row, so that a row which wrote no table cannot pass on the
        // one left by the row before.
        std::filesystem::remove(dir.File("out/x.dbf"));
    }
}

// Three single-file failures that share one form of message but arise at different points: a date
// that does not exist, a recording that would be its own table, and a file that is not there. None
// is prefixed with the program's name, since the sentence names the history file.
TEST(Cli, ReportsFailuresOnStandardErrorWithExitStatusOne) {
    TTempDir dir;
    tools::TGeneratedHis his = testkit::SmallHis(1, 10);
    // The recording's layout is sound; the failure comes from turning 30 February into a date.
    his.Month = 2, his.Day = 30;
    tools::WriteHisFile(dir.File("feb30.HIS"), his);
    TProgramRun run = RunHis2dbf(dir, {"-q", dir.File("feb30.HIS")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "History file <" + dir.File("feb30.HIS") + "> cannot be converted: Invalid argument to date encode.\n");
    // The recording alone remains: neither a table begun and given up nor a temporary file may be
    // left.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"feb30.HIS"});

    // A good recording under a .dbf name. The table's default name replaces the extension by .dbf,
    // which here gives the input's own name, and writing it would destroy the recording.
    tools::WriteHisFile(dir.File("named.dbf"), testkit::SmallHis(1, 10));
    run = RunHis2dbf(dir, {dir.File("named.dbf")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "History file <" + dir.File("named.dbf") + "> cannot be converted: it is the table itself, which would be written over it.\n");

    run = RunHis2dbf(dir, {"-q", dir.File("missing.HIS")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "History file <" + dir.File("missing.HIS") + "> cannot be converted: No such file or directory.\n");
}

TEST(Cli, ReplacesOnlyWhatIsADbaseTable) {
    TTempDir dir;
    const tools::TGeneratedHis his = testkit::SmallHis(2, 30);
    tools::WriteHisFile(dir.File("in.HIS"), his);
    const std::vector<unsigned char> table = Expected(testkit::SmallHis(1, 3));
    // All four start as a valid table of one channel and three records, so that each differs from
    // a replaceable file in one respect alone.
    std::vector<unsigned char> unterminated = table, cut = table, longer = table, noRecordLength = table;
    unterminated.resize(unterminated.size() - 1);  // the end-of-file mark is optional
    // One byte more than the optional end mark: the last record is then a byte short of the length
    // the header promises, and the file no longer counts as a table.
    cut.resize(cut.size() - 2);
    longer.push_back(0);
    // Bytes 10 and 11 of a dBase header hold the record length, low byte first. With both zero no
    // file size can be worked out from the header.
    noRecordLength[10] = noRecordLength[11] = 0;
    struct Row {
        const char* Name;
        std::vector<unsigned char> Bytes;
        bool Replaced;
    } const rows[] = {
        {"table", table, true},
        {"unterminated table", unterminated, true},
        {"empty file", {}, false},
        {"text", {'n', 'o', 't', 'e', 's', '\n'}, false},
        {"recording", tools::BuildHisBytes(his), false},
        {"table cut short", cut, false},
        {"table with bytes after it", longer, false},
        {"header without a record length", noRecordLength, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        testkit::WriteBytes(dir.File("out.dbf"), row.Bytes);
        // The output name is given outright, yet naming a file does not give leave to replace it:
        // what is there is judged by its content, not by its .dbf extension.
        const TProgramRun run = RunHis2dbf(dir, {"-q", dir.File("in.HIS"), dir.File("out.dbf")});
        EXPECT_EQ(run.Status, row.Replaced ? 0 : 1);
        // For a refused file the bytes must be exactly the old ones, which also catches a run that
        // emptied the file before deciding. An empty file counts as not a table and stays empty.
        EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), row.Replaced ? Expected(his) : row.Bytes);
        if (!row.Replaced) {
            EXPECT_EQ(run.Err, "his2dbf: <" + dir.File("out.dbf") +
                                   "> is there and is not a dBase table; it is left as it is (name another table)\n");
        }
    }

    // A folder, and in a batch the line names its input; the batch goes on.
    std::filesystem::create_directories(dir.File("out/in.dbf"));
    // A second good input after the blocked one. It must still get its table, which shows that the
    // refusal is a failure of one input and not of the batch.
    tools::WriteHisFile(dir.File("next.HIS"), his);
    const TProgramRun run = RunHis2dbf(dir, {"-q", "-o", dir.File("out"), dir.File("in.HIS"), dir.File("next.HIS")});
    EXPECT_EQ(run.Status, 1);
    // In a batch the line begins with the input in place of "his2dbf:", since several inputs may
    // fail and the table's name alone would not tell which one was meant.
    EXPECT_EQ(run.Err, "<" + dir.File("in.HIS") + ">: <" + dir.File("out/in.dbf") +
                           "> is there and is not a dBase table; it is left as it is (name another table)\n"
                           "his2dbf: 1 of 2 history files converted, 1 failed\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("out/in.dbf")));
    EXPECT_EQ(testkit::ReadBytes(dir.File("out/next.dbf")), Expected(his));
}

TEST(Cli, ShapedTablesReplaceOnlyTablesAndTheTextThisProgramWrites) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 30));
    auto text = [](const std::string& t) { return std::vector<unsigned char>(t.begin(), t.end()); };
    // The rows mark the edge of what counts as this program's CSV text: it begins with the time
    // field's name in either spelling, quoted or not, and a separator follows it at once. The name
    // alone or the name run into another byte is not enough, as it may begin someone's notes.
    struct Row {
        const char* Name;
        std::vector<unsigned char> Bytes;
        bool Replaced;
    } const rows[] = {
        {"CSV text as written", text("Rec Time,CH 1,CH 2\r\n2004/10/20 14:05:00,1.0000,2.0000\r\n"), true},
        {"with portable names and decimal commas", text("REC_TIME;CH_1\r\n"), true},
        {"with quoted names", text("\"Rec Time\" CH 1\r\n"), true},
        {"other CSV text", text("Time,Value\r\n"), false},
        {"the time field's name alone, cut short", text("Rec Tim"), false},
        // Found by fuzzing: the name followed by what no separator is.
        {"the time field's name run into other bytes", text("Rec Time\x8C notes"), false},
        {"the quoted name run into a zero byte", text(std::string("\"REC_TIME\"\0", 11)), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        testkit::WriteBytes(dir.File("in.csv"), row.Bytes);
        // No table is named, so --format csv sets the extension and in.HIS leads to in.csv, the
        // file just put there.
        const TProgramRun run = RunHis2dbf(dir, {"-q", "--format", "csv", dir.File("in.HIS")});
        EXPECT_EQ(run.Status, row.Replaced ? 0 : 1) << run.Err;
        // One comparison for both outcomes: a kept file equals its old bytes, a replaced one does
        // not. Each row's old text therefore has to differ from the table of in.HIS.
        EXPECT_EQ(testkit::ReadBytes(dir.File("in.csv")) == row.Bytes, !row.Replaced);
    }

    // A part of a split table: nothing is written when any of them is in the way.
    testkit::WriteBytes(dir.File("out-2.dbf"), text("notes\n"));
    // Thirty records at 20 a part make two parts, out-1.dbf with 20 and out-2.dbf with 10. The
    // obstacle is put at the second.
    const TProgramRun run = RunHis2dbf(dir, {"-q", "--split-rows", "20", dir.File("in.HIS"), dir.File("out.dbf")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "his2dbf: <" + dir.File("out-2.dbf") +
                           "> is there and is not a dBase table; it is left as it is (name another table)\n");
    // The first part's name was free, so its absence shows that every part's name is looked at
    // before any part is put in place.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out-1.dbf")));
    EXPECT_EQ(testkit::ReadBytes(dir.File("out-2.dbf")), text("notes\n"));
}

// A table named for the other format would put CSV text under a .dbf name
// (in place of a dBase table there) or a dBase table under .csv.
TEST(Cli, AnOutNamedForTheOtherFormatIsLeftAlone) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 30));
    const std::vector<unsigned char> table = Expected(testkit::SmallHis(1, 3));
    const std::string csv = "Rec Time,CH 1\r\n";
    testkit::WriteBytes(dir.File("tab.dbf"), table);
    testkit::WriteBytes(dir.File("tab.csv"), {csv.begin(), csv.end()});
    // A name with the other format's extension is a usage error, status 2. An extension of neither
    // format, or none, is accepted, and then --format alone decides what is written.
    struct Row {
        std::vector<std::string> Args;
        int Status;
        const char* Written;  // the file that then begins as CSV or as a table
        bool Csv;
    } const rows[] = {
        {{"--format", "csv", dir.File("in.HIS"), dir.File("tab.dbf")}, 2, "tab.dbf", false},
        {{dir.File("in.HIS"), dir.File("tab.csv")}, 2, "tab.csv", true},
        {{"--format", "csv", dir.File("in.HIS"), dir.File("tab.txt")}, 0, "tab.txt", true},
        {{dir.File("in.HIS"), dir.File("tab")}, 0, "tab", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Written);
        std::vector<std::string> args = row.Args;
        // Put in front so that the options of the row and its file names keep their order.
        args.insert(args.begin(), "-q");
        const TProgramRun run = RunHis2dbf(dir, args);
        EXPECT_EQ(run.Status, row.Status) << run.Err;
        const std::vector<unsigned char> bytes = testkit::ReadBytes(dir.File(row.Written));
        ASSERT_FALSE(bytes.empty());
        // The CSV text begins with "Rec Time", so an R tells it from a dBase table, whose first
        // byte is a small version number. In the refused rows the file is the one put there
        // before, hence tab.dbf is still a table and tab.csv still text.
        EXPECT_EQ(bytes[0] == 'R', row.Csv);
    }
    EXPECT_EQ(testkit::ReadBytes(dir.File("tab.dbf")), table);
}

// One input tells its failure without naming the recording; in a batch each line starts with the
// input it belongs to. The text in brackets is the step that failed and the system's reason, after
// the recorder's own message.
TEST(Cli, FailuresSayWhyAndInABatchNameTheirInput) {
    TTempDir dir;
    for (const char* name : {"a.HIS", "b.HIS", "c.HIS"}) tools::WriteHisFile(dir.File(name), testkit::SmallHis(1, 10));
    const std::string missing = dir.File("missing");
    // The folder of a single named table is not made for the user, unlike the folder given to -o,
    // so creating the temporary file fails there.
    TProgramRun run = RunHis2dbf(dir, {dir.File("a.HIS"), missing + "/a.dbf"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "檔案是唯讀的!! (creating the temporary file <" + missing +
                           "/Buffer.dump>: No such file or directory)\n");

    // A folder of the temporary file's name is in the way of every table.
    const std::string blocked = dir.File("blocked");
    // The folder gets a file inside it, since an empty folder could be removed like a leftover
    // temporary file while one that holds something cannot.
    std::filesystem::create_directories(blocked + "/Buffer.dump");
    testkit::WriteBytes(blocked + "/Buffer.dump/x", {1});
    run = RunHis2dbf(dir, {"-o", blocked, dir.File("a.HIS"), dir.File("b.HIS"), dir.File("c.HIS")});
    EXPECT_EQ(run.Status, 1);
    const std::string cause = ">: 檔案是唯讀的!! (creating the temporary file <" + blocked +
                              "/Buffer.dump>: Is a directory)\n";
    std::string expected;
    // The same cause hits the three inputs in turn, so the batch has to report it three times and
    // go on to the end instead of giving up on the folder.
    for (const char* name : {"a.HIS", "b.HIS", "c.HIS"}) expected.append("<").append(dir.File(name)).append(cause);
    EXPECT_EQ(run.Err, expected + "his2dbf: 0 of 3 history files converted, 3 failed\n");
}

// -o DIR where DIR is missing: it is made, with the folders it goes in,
// and said once. One that cannot be made is the only line, before any
// history file is read (the missing one is not reported).
TEST(Cli, ABatchMakesItsMissingFolderFirst) {
    TTempDir dir;
    const tools::TGeneratedHis a = testkit::SmallHis(1, 10, 1), b = testkit::SmallHis(2, 20, 2);
    tools::WriteHisFile(dir.File("a.HIS"), a);
    tools::WriteHisFile(dir.File("b.HIS"), b);
    // Two levels are absent, "new" and "tables" within it, so making just the last one would fail.
    const std::string tables = dir.File("new/tables");
    TProgramRun run = RunHis2dbf(dir, {"-q", "-o", tables, dir.File("a.HIS"), dir.File("b.HIS")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "");
    // The note goes to standard error and comes in spite of -q, once for the folder and not once
    // for each input.
    EXPECT_EQ(run.Err, "his2dbf: note: created the folder <" + tables + ">\n");
    EXPECT_EQ(testkit::ReadBytes(tables + "/a.dbf"), Expected(a));
    EXPECT_EQ(testkit::ReadBytes(tables + "/b.dbf"), Expected(b));
    // There now: nothing to say.
    run = RunHis2dbf(dir, {"-q", "-o", tables + "/", dir.File("a.HIS")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out + run.Err, "");

    // Both folders fail on the file a.HIS: as the folder itself, where a plain file has the name,
    // and as a parent, where a plain file cannot hold a folder.
    struct Row {
        std::string Folder;
        const char* Cause;
    } const rows[] = {
        {dir.File("a.HIS"), "File exists"},
        {dir.File("a.HIS/tables"), "Not a directory"},
    };
    for (const Row& row : rows) {
        run = RunHis2dbf(dir, {"-o", row.Folder, dir.File("b.HIS"), dir.File("missing.HIS")});
        // Status 2 and not 1: the run is refused as a whole before it starts, like a faulty
        // command line.
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "his2dbf: the folder <" + row.Folder + "> cannot be created: " + row.Cause + "\n");
    }
    // The recording that stood in the folder's way is neither removed nor emptied to make room.
    EXPECT_EQ(testkit::ReadBytes(dir.File("a.HIS")), tools::BuildHisBytes(a));
}

// What the program prints is part of what it was asked for: a line that
// did not reach its file or pipe fails the run, and standard error says why
// where it still can.
TEST(Cli, OutputThatCannotBeWrittenFailsTheRun) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 150));
    std::filesystem::create_directory(dir.File("out"));
    const std::string full = "his2dbf: standard output could not be written: No space left on device\n";
    // /dev/full takes no byte and answers "No space left on device", while ">&-" leaves no
    // descriptor to write to and answers "Bad file descriptor". Where standard error itself is
    // full Err is empty, and the exit status alone tells of the failure. The last row prints
    // nothing, so two full streams do it no harm and it ends with 0.
    struct Row {
        const char* Name;
        std::vector<std::string> Args;
        const char* Redirection;
        int Status;
        std::string Err;
    } const rows[] = {
        {"--info", {"--info", dir.File("in.HIS")}, ">/dev/full", 1, full},
        {"--info --json", {"--info", "--json", dir.File("in.HIS")}, ">/dev/full", 1, full},
        {"--info of two files, said once", {"--info", dir.File("in.HIS"), dir.File("in.HIS")}, ">/dev/full", 1, full},
        {"the success line", {dir.File("in.HIS"), dir.File("t.dbf")}, ">/dev/full", 1, full},
        {"a batch's lines", {"-o", dir.File("out"), dir.File("in.HIS")}, ">/dev/full", 1, full},
        {"the chart's line", {"--chart", dir.File("c.svg"), dir.File("in.HIS")}, ">/dev/full", 1, full},
        {"--help", {"--help"}, ">/dev/full", 1, full},
        {"--version", {"--version"}, ">/dev/full", 1, full},
        {"standard output closed", {"--info", dir.File("in.HIS")}, ">&-", 1,
         "his2dbf: standard output could not be written: Bad file descriptor\n"},
        {"a note on a full standard error", {"-q", "--to", "2004/10/20 14:00:00", dir.File("in.HIS"), dir.File("n.dbf")},
         "2>/dev/full", 1, ""},
        {"nothing printed", {"-q", dir.File("in.HIS"), dir.File("q.dbf")}, ">/dev/full 2>/dev/full", 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TProgramRun run = RunHis2dbf(dir, row.Args, row.Redirection);
        EXPECT_EQ(run.Status, row.Status);
        EXPECT_EQ(run.Err, row.Err);
    }
    // The tables are in place all the same.
    for (const char* table : {"t.dbf", "out/in.dbf", "n.dbf", "q.dbf"})
        EXPECT_TRUE(std::filesystem::exists(dir.File(table))) << table;
}

// The runner is replaced by one that throws, so errors that are hard to bring about in a real run,
// such as running out of memory, reach RunPrinted. It has to turn them into one failed file and a
// printed line instead of letting them end the program.
TEST(Cli, AnErrorRaisedByTheRunIsReportedWithTheFileAndTheBatchGoesOn) {
    struct Row {
        std::function<void()> Raise;
        const char* Says;
    } const rows[] = {
        {[] { throw std::bad_alloc(); }, "History file <x.HIS> cannot be converted: std::bad_alloc.\n"},
        {[] { throw std::runtime_error("no more threads"); }, "History file <x.HIS> cannot be converted: no more threads.\n"},
    };
    for (const Row& row : rows) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        // Built by hand and not by PlanRun, so neither x.HIS nor a folder has to exist; the runner
        // throws before it would look for them.
        conversion::TRunPlan plan;
        plan.Request.Target = conversion::TRunTarget::Folder;
        plan.Tables.resize(1);
        plan.Tables[0].Histories = {"x.HIS"};
        plan.Tables[0].Table = "x.dbf";
        const conversion::TRunResult result =
            cli::RunPrinted(plan, true, out, err,
                            [&](const conversion::TRunPlan&, const conversion::TPlannedTable&,
                                const conversion::TConversionReport&) {
                                row.Raise();
                                // Not reached with these rows, which both throw. It gives the
                                // lambda the return type that RunPrinted expects of a runner.
                                return conversion::TTableEnd(std::string());
                            });
        EXPECT_EQ(result.Failed, 1u);
        // RunPrinted wrote through the same stream, so the position stands at the end and has to
        // go back before the line can be read.
        std::rewind(err);
        char text[200] = {};
        // If nothing was printed fgets gives a null pointer, which EXPECT_STREQ reports as a
        // difference and does not dereference.
        EXPECT_STREQ(std::fgets(text, sizeof text, err), row.Says);
        std::fclose(out);
        std::fclose(err);
    }
}

namespace {

// Starts `his2dbf -q IN OUT` in a session of its own, as a terminal's job
// would be (a background job of a script starts with SIGINT ignored), with
// `ignored` ignored from the start, or none when 0.
pid_t StartInItsOwnSession(const std::string& history, const std::string& table, int ignored,
                           const char* format = "dbf") {
    // The parent gets the child's process id, or -1 when the fork failed, which the callers check
    // before they signal or wait. Past the return the child alone goes on; it ends in _exit if the
    // program cannot be started, so that it never returns into the test and runs it twice.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setsid();
    // An ignored signal stays ignored across exec, whereas a handler would be reset. This is how
    // nohup hands its choice to a program.
    if (ignored != 0) std::signal(ignored, SIG_IGN);
    // The child shares the test's standard streams, and its messages would otherwise mix with the
    // test's own output.
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execl(HIS2DBF_PROGRAM, HIS2DBF_PROGRAM, "-q", "--format", format, history.c_str(), table.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
}

// Bytes the process has written so far (Linux), -1 when it cannot be told.
long long WrittenBy(pid_t pid) {
    // Linux keeps these counters for each process; "wchar" counts the bytes passed to write calls,
    // whether or not they have reached the disk. Once the process has been waited for, the file is
    // gone, the stream fails at once and the result is -1.
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    // The file is made of pairs of a name with a colon and a number. Both are read in each round,
    // so that the next round starts at a name again.
    for (std::string key; io >> key;) {
        long long value = 0;
        io >> value;
        if (key == "wchar:") return value;
    }
    return -1;
}

}  // namespace

TEST(Cli, SignalsStopTheRunCleanlyWithTheirExitStatus) {
    TTempDir dir;
    // A table of 507 MB: long enough a run to be signalled in the middle.
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(12, 3'000'000)));
    // A valid one-record table. It has to be a table, as anything else at the name would be
    // refused before the signal could matter.
    const std::vector<unsigned char> old = Expected(testkit::SmallHis(1, 1));
    // A stopped run exits with 128 plus the signal's number, as shells report it: SIGINT is 2 and
    // gives 130, SIGTERM 15 gives 143, SIGHUP 1 gives 129. A signal ignored from the start must
    // stay without effect, so the last row runs to its end with 0.
    struct Row {
        int Signal;
        int Ignored;  // ignored when the program starts
        int Status;
    } const rows[] = {{SIGINT, 0, 130}, {SIGTERM, 0, 143}, {SIGHUP, 0, 129}, {SIGHUP, SIGHUP, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(strsignal(row.Signal) + std::string(row.Ignored != 0 ? ", ignored from the start" : ""));
        testkit::WriteBytes(dir.File("out.dbf"), old);
        const pid_t pid = StartInItsOwnSession(dir.File("in.HIS"), dir.File("out.dbf"), row.Ignored);
        ASSERT_GT(pid, 0);
        // Signalled once the records are being written.
        int status = 0;
        bool ended = false;
        // Waits until 8 MiB (8,388,608 bytes) have been written, which is under two per cent of
        // the 507 MB, so much of the run is still ahead when the signal comes. The wait also ends
        // when the program has ended or its counter cannot be read.
        for (long long written = 0; !ended && written >= 0 && written < (8 << 20);
             std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
            // With WNOHANG the call gives 0 while the program runs and its process id once, when
            // it has ended. It has then been reaped, so it must be neither waited for nor
            // signalled again, which is what `ended` guards.
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            written = WrittenBy(pid);
        }
        if (!ended) {
            ::kill(pid, row.Signal);
            ::waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), row.Status);
        // Two names after every row: a stopped run takes its temporary file with it, and a
        // finished one has moved it into place.
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out.dbf"}));
        if (row.Status != 0) {
            EXPECT_FALSE(ended) << "the run ended before it was signalled";
            // The older table survives byte for byte because the new one grows elsewhere and takes
            // its name at the end.
            EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), old);
        } else {
            // The size stands for a complete table here: all three million records are there,
            // where a run cut short by the hangup would have left the old small file.
            EXPECT_EQ(std::filesystem::file_size(dir.File("out.dbf")), conversion::DbfTableSize(12, 3'000'000));
        }
    }
}

TEST(Cli, ASignalStopsAWorkbookAsItStopsATable) {
    TTempDir dir;
    // A workbook of some 250 MB, composed on every core.
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(12, 3'000'000)));
    ASSERT_TRUE(tools::WriteHisFile(dir.File("old.HIS"), testkit::SmallHis(1, 1)));
    // The program makes the older workbook itself, since a file that is not a workbook of its kind
    // might be refused. It also shows that this format works before a stop is tried.
    ASSERT_EQ(RunHis2dbf(dir, {"-q", "--format", "xlsx", dir.File("old.HIS"), dir.File("out.xlsx")}).Status, 0);
    const std::vector<unsigned char> old = testkit::ReadBytes(dir.File("out.xlsx"));
    const pid_t pid = StartInItsOwnSession(dir.File("in.HIS"), dir.File("out.xlsx"), 0, "xlsx");
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    // The same wait as for the table: 8 MiB written, or the end of the program, whichever comes
    // first.
    for (long long written = 0; !ended && written >= 0 && written < (8 << 20);
         std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        written = WrittenBy(pid);
    }
    // Fatal, because a program that has ended has been reaped by the loop and its process id may
    // belong to another process by the time of the signal.
    ASSERT_FALSE(ended) << "the run ended before it was signalled";
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    // SIGTERM is 15, so 128 + 15 = 143, the same as for a table.
    EXPECT_EQ(WEXITSTATUS(status), 143);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "old.HIS", "out.xlsx"}));
    EXPECT_EQ(testkit::ReadBytes(dir.File("out.xlsx")), old);
}

// Stops the run at a known place, between two files, without relying on timing. A pipe filled to
// the brim holds the program in its first success line; the signal is sent while it waits there,
// and the pipe is read afterwards to let it go on.
TEST(Cli, AStopBetweenTheFilesOfABatchEndsWithItsSummary) {
    TTempDir dir;
    std::filesystem::create_directory(dir.File("out"));
    for (const char* name : {"a.HIS", "b.HIS", "c.HIS"}) tools::WriteHisFile(dir.File(name), testkit::SmallHis(2, 50));
    // Standard output a pipe that is full already: the run waits in printing
    // the first file's success line, after its table is in place and before
    // the second file is begun, until the pipe is read.
    int pipeEnds[2];
    // The write end is set not to block while it is being filled, so that the write which no
    // longer fits returns instead of hanging the test. It is set back before the fork, because the
    // flag belongs to the pipe's open end and the program would share it; its write would then
    // fail instead of waiting.
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, 'x');
    std::size_t filled = 0;
    // Adds up what went in, to tell the filler from the program's text later. A pipe of 64 KiB
    // takes sixteen pieces of 4096 bytes, which makes 65,536.
    for (ssize_t put; (put = ::write(pipeEnds[1], filler.data(), filler.size())) > 0;) filled += static_cast<std::size_t>(put);
    ::fcntl(pipeEnds[1], F_SETFL, 0);
    const std::string err = dir.File(".err");
    // The child keeps its copy of the write end as standard output. The parent closes its own
    // after the fork, or the read loop below would never see the end of the pipe.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        std::freopen(err.c_str(), "w", stderr);
        // Named strings, not temporaries, because execl is given pointers into them and they must
        // live until the call.
        const std::string out = dir.File("out"), a = dir.File("a.HIS"), b = dir.File("b.HIS"), c = dir.File("c.HIS");
        ::execl(HIS2DBF_PROGRAM, HIS2DBF_PROGRAM, "-o", out.c_str(), a.c_str(), b.c_str(), c.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    ::close(pipeEnds[1]);
    int status = 0;
    bool ended = false;
    // The table appears before its success line is printed, so once a.dbf is there the program is
    // in that blocked write or about to be.
    while (!ended && !std::filesystem::exists(dir.File("out/a.dbf"))) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(ended) << "the run ended before it was signalled";
    ::kill(pid, SIGTERM);
    std::string printed;
    char buffer[4096];
    // Emptying the pipe frees the program. Reading goes on until the last write end is closed,
    // which is when the program exits, so nothing it printed is lost.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 143);
    // After the filler there is the first file's line and nothing more. The line is finished
    // although the stop came during it, since its table is in place.
    EXPECT_EQ(printed.substr(filled), "檔案 <" + dir.File("out") + "/a.dbf> 輸出完畢!!\n");
    const std::vector<unsigned char> said = testkit::ReadBytes(err);
    // The summary of a stopped batch starts with "stopped:" and counts the file already converted.
    // The two that were not begun count neither as converted nor as failed, so 1 and 0 do not add
    // up to 3.
    EXPECT_EQ(std::string(said.begin(), said.end()), "his2dbf: stopped: 1 of 3 history files converted, 0 failed\n");
    for (const char* left : {"out/b.dbf", "out/c.dbf", "out/Buffer.dump"})
        EXPECT_FALSE(std::filesystem::exists(dir.File(left))) << left;
}

// Six processes write into one folder at the same time, where they share the name of the temporary
// file. Each has to end with its own complete table, so none may take, remove or overwrite what
// another is writing.
TEST(Cli, RunsSideBySideIntoOneFolderAllSucceed) {
    TTempDir dir;
    constexpr int Runs = 6;
    std::vector<std::vector<unsigned char>> expected;
    for (int i = 0; i < Runs; ++i) {
        // Length and seed both change with i, from 30,000 records for the first to 55,000 for the
        // sixth, so a table that ended up under another run's name would not match.
        const tools::TGeneratedHis his = testkit::SmallHis(12, 30'000 + 5'000 * static_cast<std::uint32_t>(i),
                                                           static_cast<std::uint32_t>(i + 1));
        tools::WriteHisFile(dir.File(std::to_string(i) + ".HIS"), his);
        expected.push_back(Expected(his));
    }
    std::vector<pid_t> runs;
    // The program is started for every recording before the first is waited for; waiting within
    // this loop would run them one after another.
    for (int i = 0; i < Runs; ++i)
        runs.push_back(StartInItsOwnSession(dir.File(std::to_string(i) + ".HIS"),
                                            dir.File(std::to_string(i) + ".dbf"), 0));
    for (int i = 0; i < Runs; ++i) {
        SCOPED_TRACE(i);
        int status = 0;
        ::waitpid(runs[static_cast<std::size_t>(i)], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_TRUE(testkit::ReadBytes(dir.File(std::to_string(i) + ".dbf")) == expected[static_cast<std::size_t>(i)]);
    }
    // Six recordings and six tables make 12 names; a thirteenth would be a temporary file left
    // behind.
    EXPECT_EQ(dir.Entries().size(), 2u * Runs);
}

namespace {

// Starts his2dbf with `args` in a session of its own, its standard error
// going to the file `errors`.
pid_t StartWithErrorsTo(const std::vector<std::string>& args, const std::string& errors) {
    // The argument array is made before the fork and points into `args`, which outlives the exec.
    // The casts are needed by execv's signature; it does not change the strings.
    std::vector<char*> argv{const_cast<char*>(HIS2DBF_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setsid();
    std::freopen("/dev/null", "w", stdout);
    // Standard error goes to a file, not a pipe, so a test can read it again and again while the
    // program is still running.
    std::freopen(errors.c_str(), "w", stderr);
    ::execv(HIS2DBF_PROGRAM, argv.data());
    ::_exit(127);
}

std::string TextOf(const std::string& path) {
    const std::vector<unsigned char> bytes = testkit::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Waits, for a minute at the most, until `done` is true; false if it never was.
bool WaitUntil(const std::function<bool()>& done) {
    // The steady clock is not moved by a change of the system's time, which could otherwise end
    // the wait early or prolong it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The condition is asked before the time is looked at, so one that holds already gives true
    // without a pause. It is asked about every 10 milliseconds and may have effects of its own,
    // such as reaping a child.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

// Once the parts of a split table are being put in place the placing goes
// on to the end: a stop asked then is too late, and the exit status says
// what was done, not that the run stopped.
TEST(Cli, ASignalWhileThePartsArePutInPlaceComesTooLate) {
    // Standard error is kept in a second folder, so that its file is not counted among the parts.
    TTempDir dir, errors;
    // One record in each of 400 parts gives the placing enough steps for a signal to arrive among
    // them.
    constexpr int Parts = 400;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, Parts)));
    const std::string err = errors.File("err");
    // T-400.dbf, whose appearance shows that the placing has begun and that 399 parts are still to
    // come.
    const std::string last = dir.File("T-" + std::to_string(Parts) + ".dbf");
    // The last part goes in first. A run that ends before it is seen is
    // tried again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Clears away what an earlier attempt left. Otherwise the last part would be there from
        // the start and the signal would go out before the placing had begun.
        for (const std::string& name : dir.Entries())
            if (name != "in.HIS") std::filesystem::remove(dir.File(name));
        const pid_t pid = StartWithErrorsTo({"-q", "--split-rows", "1", dir.File("in.HIS"), dir.File("T.dbf")}, err);
        ASSERT_GT(pid, 0);
        int status = 0;
        // The loop below polls without sleeping, as the time between the first part's appearance
        // and the last one's is short and a pause could miss it.
        bool ended = false;
        while (!ended && !std::filesystem::exists(last)) ended = ::waitpid(pid, &status, WNOHANG) == pid;
        // The program has been reaped and its process id is no longer its own, so no signal may be
        // sent; the next attempt starts afresh.
        if (ended) continue;
        ::kill(pid, SIGINT);
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        // Every part was put in place, so the run reports success and not 130.
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Said, unless the signal came after the program last looked.
        const std::string said = TextOf(err);
        EXPECT_TRUE(said.empty() || said == "his2dbf: the stop came too late to take effect\n") << said;
        // The 400 parts and in.HIS make 401 names, which rules out both a missing part and a
        // leftover.
        EXPECT_EQ(dir.Entries().size(), std::size_t{Parts + 1});
        return;
    }
    // Reached when each of the five attempts ended too early. That says nothing about the program,
    // so the test is skipped and not failed.
    GTEST_SKIP() << "the parts were in place before the signal could be sent";
}

// A run into a folder that another run is writing into waits for it, and
// says so once; a stop signal ends the wait like any other stop. The other
// run holds the folder the way it does on a file system without unnamed
// files; the run under test takes the same lock on any file system (with
// unnamed files, to clear a stale "Buffer.dump" before it writes).
TEST(Cli, ASignalWhileWaitingForAnotherRunEndsTheRunCleanly) {
    TTempDir dir, errors;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 50));
    const std::vector<unsigned char> oldTable = Expected(testkit::SmallHis(1, 1));
    const std::vector<unsigned char> oldChart{'<', 's', 'v', 'g', '/', '>'};
    testkit::WriteBytes(dir.File("out.dbf"), oldTable);
    testkit::WriteBytes(dir.File("c.svg"), oldChart);
    // The rows go through a plain table, a shaped one and a chart, quiet or not, and three
    // signals, because each of these ways of writing has to wait for the folder and to give up the
    // wait in the same manner.
    struct Row {
        std::vector<std::string> Args;
        std::string Target;
        int Signal;
        int Status;
    } const rows[] = {
        {{"-q", dir.File("in.HIS"), dir.File("out.dbf")}, dir.File("out.dbf"), SIGINT, 130},
        {{dir.File("in.HIS"), dir.File("out.dbf")}, dir.File("out.dbf"), SIGTERM, 143},
        {{"--every", "10s", dir.File("in.HIS"), dir.File("out.dbf")}, dir.File("out.dbf"), SIGHUP, 129},
        {{"--chart", dir.File("c.svg"), dir.File("in.HIS")}, dir.File("c.svg"), SIGINT, 130},
    };
    const std::string waiting = "Waiting for another conversion into <" + dir.File("") + "> to finish\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Args[0] + " " + row.Args[1] + ", " + strsignal(row.Signal));
        // An optional, so that the other run's hold can be ended at a chosen line, before the
        // folder is looked at for the last time.
        std::optional<testkit::TFolderHeld> other;
        {
            // In force just while the folder is taken, which makes the other run use a named
            // "Buffer.dump" that can be seen among the entries. The program under test is a
            // separate process started afterwards.
            testkit::TNoUnnamedFiles named;
            other.emplace(dir.File(""));
        }
        ASSERT_TRUE(other->Held());
        const std::string err = errors.File("err");
        const pid_t pid = StartWithErrorsTo(row.Args, err);
        ASSERT_GT(pid, 0);
        int status = 0;
        bool ended = false;
        // Remembers that the program has ended. A second waitpid on a reaped child gives -1, which
        // would look as if it were still running, so the call is skipped once `ended` is true.
        const auto end = [&] { return ended = ended || ::waitpid(pid, &status, WNOHANG) == pid; };
        // Waits for the notice or for the end of the program, so that a run which fails at once
        // does not cost the full minute. An early end is then caught by the comparison of its
        // messages.
        EXPECT_TRUE(WaitUntil([&] { return TextOf(err) == waiting || end(); })) << "no word that it waits";
        if (!end()) ::kill(pid, row.Signal);
        // If the signal has no effect the hold is released, which lets the program finish; the
        // plain waitpid that follows would otherwise block for as long as the folder is held.
        if (!WaitUntil(end)) {
            ADD_FAILURE() << "the signal did not end the wait";
            other->Release();
            ::waitpid(pid, &status, 0);
        }
        EXPECT_FALSE(other->RanOut()) << "the run went on only once the other was gone";
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), row.Status);
        // The whole of standard error: the wait told once, then the stop. Both lines appear with
        // -q as well, and the second names what the run would have replaced, a table or a chart.
        EXPECT_EQ(TextOf(err), waiting + "his2dbf: stopped; <" + row.Target + "> is left as it was\n");
        EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), oldTable);
        EXPECT_EQ(testkit::ReadBytes(dir.File("c.svg")), oldChart);
        // The other run's "Buffer.dump" is its own still.
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Buffer.dump", "c.svg", "in.HIS", "out.dbf"}));
        // Ends the other run's hold, and its temporary file goes with it. Had the program under
        // test already removed that file, the comparison before this line would have shown it.
        other.reset();
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"c.svg", "in.HIS", "out.dbf"}));
    }
}

TEST(Cli, InfoDescribesTheFileAndWritesNothing) {
    TTempDir dir;
    tools::TGeneratedHis his = testkit::SmallHis(2, 300);
    his.Channels[0].Low = -20, his.Channels[0].High = 120;
    // The interval is stored in 1/256 seconds, so 128 is half a second; the description gives both
    // the seconds and the stored fraction.
    his.SampleInterval = 128;
    tools::WriteHisFile(dir.File("in.HIS"), his);
    TProgramRun run = RunHis2dbf(dir, {"--info", dir.File("in.HIS")});
    EXPECT_EQ(run.Status, 0);
    // The table size is worked out and not measured, as no table exists. With two channels it is
    // 32 bytes of header, 3 field descriptors of 32, 1 byte that ends them, 300 records of 49
    // bytes and 1 end mark: 32 + 96 + 1 + 14,700 + 1 = 14,830.
    for (const char* line : {"channels:   2\n", "start:      2004/10/20 14:05:00\n", "interval:   0.5 s (128/256 s)\n",
                             "samples:    300 per channel\n", "CH 1        low -20, high 120\n",
                             "table size: 14830 bytes\n"})
        EXPECT_NE(run.Out.find(line), std::string::npos) << line << " in\n" << run.Out;
    // --info leaves no trace in the folder, not even a temporary file.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.HIS"});
}

TEST(Cli, InfoSaysWhenConversionWouldRefuseTheFile) {
    TTempDir dir;
    // `change` is a generic parameter because each row hands in a lambda of a type of its own. It
    // alters a good recording of one channel before the bytes are built, so a row shows just what
    // is wrong with it.
    auto his = [](auto change, std::uint32_t samples = 300) {
        tools::TGeneratedHis made = testkit::SmallHis(1, samples);
        change(made);
        return tools::BuildHisBytes(made);
    };
    std::vector<unsigned char> cut = his([](auto&) {});
    // One byte short: 300 samples of 2 bytes are 600, which after the first 512 bytes need 1112,
    // and this leaves 1111.
    cut.resize(512 + 599);
    // --info has to agree with a conversion about what is refused. Where the header can be read
    // the description still appears beside the cause; where it or the readings are cut short there
    // is the cause alone. The longest interval, almost 16,777,216 s, is fine for 300 records,
    // about 160 years, but 20,000 of them would run for more than 10,000 years and past 9999.
    struct Row {
        const char* Name;
        std::vector<unsigned char> Bytes;
        const char* Shows;  // a line of the description, or "" when there is none
        const char* Cause;  // "" when it converts
    } const rows[] = {
        {"longest interval", his([](auto& h) { h.SampleInterval = 0xFFFFFFFF; }),
         "interval:   16777215.99609375 s (4294967295/256 s)\n", ""},
        {"shortest interval", his([](auto& h) { h.SampleInterval = 1; }), "interval:   0.00390625 s (1/256 s)\n", ""},
        {"impossible date", his([](auto& h) { h.Month = 2, h.Day = 30; }),
         "start:      impossible (Invalid argument to date encode)\n", "Invalid argument to date encode"},
        {"impossible time", his([](auto& h) { h.Hour = 24; }), "start:      impossible (Invalid argument to time encode)\n",
         "Invalid argument to time encode"},
        {"times past 9999", his([](auto& h) { h.SampleInterval = 0xFFFFFFFF; }, 20'000),
         "samples:    20000 per channel\n", "its record times run past 9999/12/31 23:59:59"},
        {"readings cut short", cut, "",
         "its readings are cut short (1 channel of 300 samples needs 1112 bytes, the file has 1111 bytes)"},
        {"header cut short", {1, 2, 3}, "", "it is shorter than its 32-byte header (3 bytes)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        testkit::WriteBytes(dir.File("in.HIS"), row.Bytes);
        const TProgramRun run = RunHis2dbf(dir, {"--info", dir.File("in.HIS")});
        const std::string cause = row.Cause;
        const std::string message =
            cause.empty() ? "" : "History file <" + dir.File("in.HIS") + "> cannot be converted: " + cause + ".\n";
        EXPECT_EQ(run.Status, cause.empty() ? 0 : 1);
        EXPECT_EQ(run.Err, message);
        EXPECT_NE(run.Out.find(row.Shows), std::string::npos) << run.Out;
        // Searching for an empty text succeeds anywhere, so the rows that expect no description
        // need this check of their own.
        if (*row.Shows == '\0') {
            EXPECT_EQ(run.Out, "");
        }

        // As JSON: the description, or the file's name and the cause alone,
        // whatever the cause.
        const TProgramRun json = RunHis2dbf(dir, {"--info", "--json", dir.File("in.HIS")});
        EXPECT_EQ(json.Status, cause.empty() ? 0 : 1);
        EXPECT_EQ(json.Err, message);
        if (cause.empty()) {
            // rfind with position 0 can match at the very beginning alone, so this asks whether
            // the output starts with the text.
            EXPECT_EQ(json.Out.rfind("{\"file\":\"" + dir.File("in.HIS") + "\",\"channel_count\":1,", 0), 0u) << json.Out;
        } else {
            EXPECT_EQ(json.Out, "{\"file\":\"" + dir.File("in.HIS") + "\",\"error\":\"" + cause + "\"}\n");
        }
    }
    // in.HIS still holds the bytes of the last row, the cut header, which is why its cause is
    // taken from there. A file that cannot be opened gets a JSON line like any other, and the next
    // file is still described.
    const TProgramRun missing = RunHis2dbf(dir, {"--info", "--json", dir.File("missing.HIS"), dir.File("in.HIS")});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Out, "{\"file\":\"" + dir.File("missing.HIS") + "\",\"error\":\"No such file or directory\"}\n"
                           "{\"file\":\"" + dir.File("in.HIS") + "\",\"error\":\"" + rows[std::size(rows) - 1].Cause + "\"}\n");
}

TEST(Cli, InfoJsonGivesTheLimitsAsTheFileHoldsThem) {
    TTempDir dir;
    constexpr float Nan = std::numeric_limits<float>::quiet_NaN(), Infinity = std::numeric_limits<float>::infinity();
    // The limits are single-precision values, printed with enough digits to give the same number
    // back. JSON has no numbers for infinity or not-a-number, so these come as quoted texts, and
    // negative zero keeps its sign.
    struct Row {
        float Low, High;
        const char* Shows;
    } const rows[] = {
        {-20, 120, "\"low\":-20,\"high\":120,"},
        {-3032847.75f, 99999997952.f, "\"low\":-3032847.75,\"high\":99999997952,"},
        // The single nearest 0.1, exactly: a double reads it back as the file holds it.
        {0.1f, 1e13f, "\"low\":0.10000000149011612,\"high\":9999999827968,"},
        {1e-45f, 3.4028235e38f, "\"low\":1.401298464324817e-45,\"high\":3.4028234663852886e+38,"},
        {Nan, Infinity, "\"low\":\"NaN\",\"high\":\"Infinity\","},
        {-Infinity, -0.0f, "\"low\":\"-Infinity\",\"high\":-0,"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Shows);
        tools::TGeneratedHis his = testkit::SmallHis(1, 3);
        his.Channels[0].Low = row.Low, his.Channels[0].High = row.High;
        tools::WriteHisFile(dir.File("in.HIS"), his);
        const TProgramRun run = RunHis2dbf(dir, {"--info", "--json", dir.File("in.HIS")});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_NE(run.Out.find(row.Shows), std::string::npos) << run.Out;
    }
}

// None of the files named in the rows exists. A run that looked for them before it had checked its
// options would end with status 1 and another message, so the table also shows that the command
// line is judged first.
TEST(Cli, UsageErrorsExitWithTwo) {
    TTempDir dir;
    struct Row {
        std::vector<std::string> Args;
        int Status;
        const char* Says;
    } const rows[] = {
        {{}, 2, "no history file given"},
        {{"--bogus", "a.HIS"}, 2, "unknown option --bogus"},
        {{"a.HIS", "b.dbf", "c.dbf"}, 2, "more than one history file needs -o DIR"},
        {{"a.HIS", "b.HIS"}, 2, "the table b.HIS would replace a history file; to convert several files use -o DIR"},
        {{"a.HIS", ""}, 2, "the table's name is empty"},
        {{"--help"}, 0, "Usage: his2dbf"},
        {{"--version"}, 0, "his2dbf " HIS2DBF_VERSION "\n"},
        {{"--json", "a.HIS"}, 2, "--json goes with --info"},
        {{"--chart", "c.svg", "--chart-width", "12x", "a.HIS"}, 2, "--chart-width takes a whole number"},
        {{"--chart", "c.svg", "--chart-width", "399", "a.HIS"}, 2, "from 400 to 10000, not \"399\""},
        {{"--chart", "c.svg", "-o", "out", "a.HIS", "b.HIS"}, 2, "--chart draws one history file"},
        {{"--chart"}, 2, "--chart needs the name of an SVG file"},
        {{"--help"}, 0, "--chart-width N"},
        {{"--info", "--chart", "c.svg", "a.HIS"}, 2, "--info writes nothing"},
        {{"--info", "--json", "--every", "1min", "a.HIS"}, 2, "the table-shaping options do not go with it"},
        {{"--format", "csv", "a.HIS", "tab.dbf"}, 2, "name it tab.csv, or leave out --format csv"},
        {{"a.HIS", "tab.csv"}, 2, "name it tab.dbf, or give --format csv"},
        {{"-o", "x", "-o", "y", "a.HIS"}, 2, "-o is given twice; give it once"},
        {{"--channels", "1", "--channels", "2", "a.HIS"}, 2, "--channels is given twice; give it once"},
        {{"--from", "2024/03/18 09:00:00", "--to", "2024/03/18 08:00:00", "a.HIS"}, 2,
         "--from \"2024/03/18 09:00:00\" is not before --to \"2024/03/18 08:00:00\""},
    };
    for (const Row& row : rows) {
        TProgramRun run = RunHis2dbf(dir, row.Args);
        EXPECT_EQ(run.Status, row.Status) << row.Says;
        // Both streams are searched together, because --help and --version answer on standard
        // output while the errors go to standard error.
        EXPECT_NE((run.Out + run.Err).find(row.Says), std::string::npos) << run.Out << run.Err;
        // A usage error is told in a few lines, so that it stays in view
        // above the prompt: the cause, the usage lines and where the rest is.
        if (row.Status == 2) {
            EXPECT_TRUE(run.Err.starts_with("his2dbf: ")) << run.Err;
            EXPECT_TRUE(run.Err.ends_with("\nTry 'his2dbf --help' for more information.\n")) << run.Err;
            // Counts line ends, so at most eight lines may be printed, however long the full help
            // is.
            EXPECT_LE(std::count(run.Err.begin(), run.Err.end(), '\n'), 8) << run.Err;
        }
    }
}

// Under a Traditional-Chinese locale the command line's own texts are
// Chinese, under the others English; the recorder's texts, the option
// names, the numbers and --json's keys are the same in every one.
TEST(Cli, SpeaksTheUsersLanguageAndKeepsTheRecordersTexts) {
    if (!testkit::HasLocale("zh_TW.UTF-8") || !testkit::HasLocale("en_US.UTF-8"))
        GTEST_SKIP() << "no zh_TW.UTF-8 or en_US.UTF-8 locale (scripts/install-deps makes them)";
    TTempDir dir;
    // A Chinese file name has to come out unchanged in every locale, "C" included, whatever the
    // language of the sentence around it.
    const std::string history = dir.File("in.HIS"), missing = dir.File("無此.HIS");
    tools::WriteHisFile(history, testkit::SmallHis(2, 300));
    tools::TGeneratedHis impossible = testkit::SmallHis(1, 1);
    impossible.Month = 13;
    tools::WriteHisFile(dir.File("month13.HIS"), impossible);
    tools::WriteHisFile(dir.File("long.HIS"), testkit::SmallHis(0, 2'100'000));  // no channels: no readings
    std::filesystem::create_directory(dir.File("out"));
    // Taken once in the "C" locale and used as the measure for all three, so the test needs no
    // copy of the JSON text.
    const std::string json = RunHis2dbfIn("C", dir, {"--info", "--json", history}).Out;
    ASSERT_EQ(json.rfind("{\"file\":", 0), 0u) << json;
    const std::string infoInC = RunHis2dbfIn("C", dir, {"--info", history}).Out;
    // Skips past the headings, which end in "empty" and a line break, six characters. What is left
    // is the rows of statistics, which no language should change.
    const std::string statisticsInC = infoInC.substr(infoInC.find("empty\n") + 6);

    for (const std::string locale : {"C", "en_US.UTF-8", "zh_TW.UTF-8"}) {
        SCOPED_TRACE(locale);
        const bool chinese = locale == "zh_TW.UTF-8";
        // Picks the expected text by the locale of this pass, so each check shows both wordings
        // side by side.
        const auto says = [chinese](const std::string& english, const std::string& inChinese) {
            return chinese ? inChinese : english;
        };
        TProgramRun run = RunHis2dbfIn(locale, dir, {"--help"});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out.rfind(says("Usage: his2dbf [-q] IN.HIS [OUT.dbf]\n       his2dbf [-q] -o DIR",
                                     "用法：his2dbf [-q] IN.HIS [OUT.dbf]\n      his2dbf [-q] -o DIR"),
                                0),
                  0u)
            << run.Out;
        EXPECT_NE(run.Out.find(says("  --split-rows N           tables of at most N records",
                                    "  --split-rows N           每個資料表最多 N 筆紀錄")),
                  std::string::npos)
            << run.Out;

        run = RunHis2dbfIn(locale, dir, {"--bogus", history});
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(
            run.Err.rfind(says("his2dbf: unknown option --bogus\nUsage: ", "his2dbf: 不明的選項 --bogus\n用法："), 0),
            0u)
            << run.Err;

        run = RunHis2dbfIn(locale, dir, {missing});
        EXPECT_EQ(run.Status, 1);
        // The system's reason is translated with the sentence. In the next check the recorder's
        // "Invalid argument to date encode" stays English inside a Chinese sentence.
        EXPECT_EQ(run.Err, says("History file <" + missing + "> cannot be converted: No such file or directory.\n",
                                "歷史檔 <" + missing + "> 無法轉換：找不到檔案或資料夾。\n"));
        run = RunHis2dbfIn(locale, dir, {dir.File("month13.HIS")});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err,
                  says("History file <" + dir.File("month13.HIS") +
                           "> cannot be converted: Invalid argument to date encode.\n",
                       "歷史檔 <" + dir.File("month13.HIS") + "> 無法轉換：Invalid argument to date encode。\n"));

        run = RunHis2dbfIn(locale, dir, {"--info", history});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out.substr(0, run.Out.find("  CH 1")),
                  says("History file <" + history +
                           ">\n  channels:   2\n  start:      2004/10/20 14:05:00\n"
                           "  interval:   1 s (256/256 s)\n  samples:    300 per channel\n",
                       "歷史檔 <" + history +
                           ">\n  通道數：     2\n  開始時間：   2004/10/20 14:05:00\n"
                           "  取樣間隔：   1 秒（256/256 秒）\n  取樣數：     每個通道 300 筆\n"));
        EXPECT_NE(run.Out.find(says("  table size: 14830 bytes\n", "  資料表大小： 14830 位元組\n")),
                  std::string::npos);
        EXPECT_NE(run.Out.find(says("  duration:   299 s (4 min 59 s)\n", "  時間長度：   299 秒（4 分鐘 59 秒）\n")),
                  std::string::npos)
            << run.Out;
        // The statistics' headings over the same numbers, a heading wider
        // than its column widening it.
        const std::string headings =
            says("  readings        minimum      maximum         mean     at 0  at 65535    empty\n",
                 "  讀值             最小值       最大值       平均值   原始 0 原始 65535     留空\n");
        const std::size_t statistics = run.Out.find(headings);
        ASSERT_NE(statistics, std::string::npos) << run.Out;
        const std::string rows = run.Out.substr(statistics + headings.size());
        // Compared by words because a wider Chinese heading widens its column, which moves the
        // numbers without changing them.
        EXPECT_EQ(Words(rows), Words(statisticsInC));
        // Every row has to be as wide on the screen as the headings. Bytes would not serve as a
        // measure, since a Chinese character takes three of them in UTF-8. The line break is
        // included on both sides.
        for (std::size_t at = 0, end; (end = rows.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_EQ(cli::TextWidth(rows.substr(at, end - at + 1)), cli::TextWidth(headings)) << rows;
        // --info --merge's labels line up with the options' line below them.
        run = RunHis2dbfIn(locale, dir, {"--info", "--merge", "--every", "1min", history, history});
        EXPECT_EQ(run.Status, 0);
        // The same recording joined with itself gives 300 records and not 600, as records of the
        // same time are taken once. With one record a minute its 300 seconds then make 5.
        EXPECT_NE(run.Out.find(says("  file:       <" + history + ">\n  file:       <" + history +
                                        ">\n  channels:   2\n  records:    300\n",
                                    "  檔案：       <" + history + ">\n  檔案：       <" + history +
                                        ">\n  通道數：     2\n  紀錄筆數：   300\n")),
                  std::string::npos)
            << run.Out;
        EXPECT_NE(run.Out.find(says("\n  writes:     5 records with these options\n", "\n  將寫出：     依這些選項共 5 筆紀錄\n")),
                  std::string::npos)
            << run.Out;

        // --json is for scripts: its keys and numbers are the same in every
        // language; a cause is the one on standard error.
        EXPECT_EQ(RunHis2dbfIn(locale, dir, {"--info", "--json", history}).Out, json);
        EXPECT_EQ(RunHis2dbfIn(locale, dir, {"--info", "--json", missing}).Out,
                  "{\"file\":\"" + missing + "\",\"error\":\"" +
                      says("No such file or directory", "找不到檔案或資料夾") + "\"}\n");

        // A folder of its own for each locale. A shared one would exist after the first pass, and
        // no note would be printed from then on.
        const std::string made = dir.File("made-" + locale);
        run = RunHis2dbfIn(locale, dir, {"-q", "-o", made, history});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, says("his2dbf: note: created the folder <" + made + ">\n",
                                "his2dbf: 注意：已建立資料夾 <" + made + ">\n"));
        run = RunHis2dbfIn(locale, dir, {"-o", history + "/x", history});
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Err, says("his2dbf: the folder <" + history + "/x> cannot be created: Not a directory\n",
                                "his2dbf: 無法建立資料夾 <" + history + "/x>：不是資料夾\n"));

        run = RunHis2dbfIn(locale, dir, {"-o", dir.File("out"), history, missing});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "檔案 <" + dir.File("out") + "/in.dbf> 輸出完畢!!\n");
        // Leaves out the first line, the failure of the missing recording, whose wording is
        // checked above, and compares the summary that follows it.
        EXPECT_EQ(run.Err.substr(run.Err.find('\n') + 1), says("his2dbf: 1 of 2 history files converted, 1 failed\n",
                                                               "his2dbf: 2 個歷史檔中已轉換 1 個，1 個失敗\n"));

        // The warning comes once the run has read the recording, before it
        // writes the records, which here the file size limit stops.
        run = RunHis2dbfIn(locale, dir, {"-q", "--split-rows", "1050000", dir.File("long.HIS"), dir.File("T.dbf")},
                           "trap '' XFSZ; ulimit -f 1; ");
        // The file size limit is far below the size of the table. With SIGXFSZ ignored a write
        // past the limit fails with an error instead of killing the program, so it can report the
        // failure and exit with 1.
        EXPECT_EQ(run.Status, 1);
        // The 2,100,000 records split at 1,050,000 into two parts, each above the 1,048,575 rows a
        // spreadsheet can show, so one warning covers the range from the first part to the last.
        const std::string parts =
            "<" + dir.File("T-1.dbf") + "> " + says("to", "到") + " <" + dir.File("T-2.dbf") + ">";
        const std::string refused = "File <" + dir.File("T-1.dbf") + "> Output Error!!";
        // Compared as far as the opening bracket: the order, first the warning and then the
        // failure, is what counts here, and the cause in the brackets is left to the next check.
        EXPECT_EQ(run.Err.rfind(says("his2dbf: warning: the tables " + parts +
                                         " get 1,050,000 records; spreadsheets show only the first 1,048,575 rows "
                                         "(--every or --split-rows make smaller tables)\n" + refused + " (",
                                     "his2dbf: 警告：資料表 " + parts +
                                         " 各有 1,050,000 筆紀錄；試算表只顯示前 1,048,575 列"
                                         "（--every 或 --split-rows 可寫出較小的資料表）\n" + refused + "（"),
                                0),
                  0u)
            << run.Err;

        // A table that cannot be written: the recorder's text, then the cause.
        run = RunHis2dbfIn(locale, dir, {history, dir.File("big.dbf")}, "trap '' XFSZ; ulimit -f 1; ");
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err.rfind("File <" + dir.File("big.dbf") + "> Output Error!!" + says(" (", "（"), 0), 0u)
            << run.Err;
        // The system's reason for a write past the size limit, at the end of the line and
        // translated like the others.
        EXPECT_NE(run.Err.find(says(": File too large)\n", "：檔案太大）\n")), std::string::npos) << run.Err;

        // What his2dbf printed could not be written, and why.
        run = RunHis2dbf(dir, {"--help"}, ">/dev/full", InLocale(locale));
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, says("his2dbf: standard output could not be written: No space left on device\n",
                                "his2dbf: 無法寫入標準輸出：磁碟空間不足\n"));
    }
}

// Follows one recording of 150 records through several options and checks three things: what the
// tables are called, what --info says would be written, and what is said when nothing is chosen.
TEST(Cli, ShapingOptionsNameTheirTablesAndSayWhatTheyWrite) {
    TTempDir dir;
    const tools::TGeneratedHis his = testkit::SmallHis(2, 150);  // 14:05:00 to 14:07:29
    tools::WriteHisFile(dir.File("in.HIS"), his);
    TProgramRun run = RunHis2dbf(dir, {"-q", "--format", "csv", dir.File("in.HIS")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File("in.csv")));
    std::filesystem::create_directory(dir.File("out"));
    run = RunHis2dbf(dir, {"-o", dir.File("out"), "--every", "1min", "--split-rows", "2", "--names", "portable",
                           dir.File("in.HIS")});
    EXPECT_EQ(run.Status, 0);
    // Each part gets a success line of its own, yet the summary still counts one history file.
    EXPECT_EQ(run.Out, "檔案 <" + dir.File("out") + "/in-1.dbf> 輸出完畢!!\n檔案 <" + dir.File("out") +
                           "/in-2.dbf> 輸出完畢!!\nhis2dbf: 1 of 1 history file converted, 0 failed\n");

    run = RunHis2dbf(dir, {"--info", "--every", "1min", "--split-rows", "2", dir.File("in.HIS")});
    EXPECT_EQ(run.Status, 0);
    // One record a minute from 14:05:00 to 14:07:29 means 14:05, 14:06 and 14:07, so 3 records,
    // which at 2 a table need 2 tables.
    EXPECT_NE(run.Out.find("  writes:     3 records in 2 tables of at most 2 with these options\n"), std::string::npos)
        << run.Out;
    run = RunHis2dbf(dir, {"--info", "--from", "2004/10/20 14:06:10", dir.File("in.HIS")});
    // 14:06:10 is 70 seconds after the start, so the first 70 of the 150 records are left out and
    // 80 remain.
    EXPECT_NE(run.Out.find("  writes:     80 records with these options\n"), std::string::npos) << run.Out;

    // The end lies five minutes before the first record, so nothing is chosen. That is no failure:
    // the table is written without records, and a note says so in spite of -q.
    run = RunHis2dbf(dir, {"-q", "--to", "2004/10/20 14:00:00", dir.File("in.HIS"), dir.File("none.dbf")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "his2dbf: note: no records of <" + dir.File("in.HIS") + "> are chosen; <" +
                           dir.File("none.dbf") + "> gets none\n");
    // A table of no records: 32 bytes of header, 3 field descriptors of 32 for the time and two
    // channels, the byte that ends them and the end mark, 130 in all.
    EXPECT_EQ(testkit::ReadBytes(dir.File("none.dbf")).size(), 32u * 3 + 33 + 1);
    // A recording without records gets a table without them, and a word.
    tools::WriteHisFile(dir.File("empty.HIS"), testkit::SmallHis(2, 0));
    run = RunHis2dbf(dir, {"-q", dir.File("empty.HIS"), dir.File("empty.dbf")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "his2dbf: note: <" + dir.File("empty.HIS") + "> holds no records; <" + dir.File("empty.dbf") +
                           "> gets none\n");

    run = RunHis2dbf(dir, {"-q", "--channels", "2,5", dir.File("in.HIS")});
    // A channel the recording does not have can be found just by reading the file, so this is
    // status 1, a failed conversion, and not the 2 of a malformed option.
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "History file <" + dir.File("in.HIS") +
                           "> cannot be converted: it has no channel 5 (its channels are 1-2).\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--every", "5 min"}, {"--split-rows", "-1"}, {"--agg", "max"}}) {
        std::vector<std::string> withInput = args;
        withInput.push_back(dir.File("in.HIS"));
        run = RunHis2dbf(dir, withInput);
        EXPECT_EQ(run.Status, 2);
        // The message begins with the option at fault. "5 min" reaches the program as one argument
        // because the runner quotes it; a space inside the value is what makes it invalid.
        EXPECT_EQ(run.Err.rfind("his2dbf: " + args[0], 0), 0u) << run.Err;
    }
}

TEST(Cli, WarnsOfATableLongerThanSpreadsheetsShow) {
    TTempDir dir;
    // One record more than the 1,048,575 that fit below the heading in a sheet of 1,048,576 rows.
    // With no channels the file stays small.
    tools::TGeneratedHis his = testkit::SmallHis(0, 1'048'576);
    // Starting at midnight, record 1,048,575 lies 12 days and 11,775 seconds later, which is
    // 2004/11/01 03:16:15, the time used as the end further down.
    his.Hour = 0, his.Minute = 0, his.Second = 0;
    tools::WriteHisFile(dir.File("long.HIS"), his);
    TProgramRun run = RunHis2dbf(dir, {"-q", dir.File("long.HIS")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "his2dbf: warning: the table <" + dir.File("long.dbf") +
                           "> gets 1,048,576 records; spreadsheets show only the first 1,048,575 rows (--every or "
                           "--split-rows make smaller tables)\n");
    EXPECT_EQ(testkit::ReadBytes(dir.File("long.dbf")), Expected(his));  // still written, as it always was

    // 1,048,575 records: the last second, 2004/11/01 03:16:15, left out.
    run = RunHis2dbf(dir, {"-q", "--to", "2004/11/01 03:16:15", dir.File("long.HIS")});
    EXPECT_EQ(run.Status, 0);
    // --to leaves out the record at the given time itself, so 1,048,575 records remain. The limit
    // is thus tested from both sides, and at the limit nothing is said.
    EXPECT_EQ(run.Err, "");
}

TEST(Cli, InfoShowsRecordTimesAndStatistics) {
    TTempDir dir;
    tools::TGeneratedHis his = testkit::SmallHis(2, 3);
    // 128 × 101 / 256 is 50.5 s, so the three records span 101 s and the last is at 14:06:41. A
    // half second in the interval shows whether times are added up before they are rounded.
    his.SampleInterval = 128 * 101;  // 50.5 s
    // Raw values run from 0 for the low limit to 65535 for the high one. 32768 gives 50.0008, and
    // the mean of 0, 100 and 50.0008 is 50.0003.
    his.Channels[0] = {0, 100, {0, 65535, 32768}};
    // The full-scale reading does not fit the 12 characters of its field and so counts as empty:
    // it is left out of the maximum and the mean, yet still counted under 65535. The maximum comes
    // from raw 1, 152590216.34, and the mean is half of it, taken over two readings.
    his.Channels[1] = {0, 1e13f, {0, 65535, 1}};  // raw 65535 too wide for the field; texts cut to 12
    tools::WriteHisFile(dir.File("in.HIS"), his);
    const TProgramRun run = RunHis2dbf(dir, {"--info", dir.File("in.HIS")});
    EXPECT_EQ(run.Status, 0);
    for (const char* line : {"  first:      2004/10/20 14:05:00\n", "  last:       2004/10/20 14:06:41\n",
                             "  duration:   101 s (1 min 41 s)\n",
                             "  readings        minimum      maximum         mean     at 0  at 65535    empty\n"
                             "  CH 1             0.0000     100.0000      50.0003        1         1        0\n"
                             "  CH 2             0.0000 152590216.34 76295108.171        1         1        1\n"})
        EXPECT_NE(run.Out.find(line), std::string::npos) << line << " in\n" << run.Out;
}

// --chart without a table name draws the chart and writes no table; with one, a single run writes
// both. The table is the same as without the chart.
TEST(Cli, ChartAloneOrBesideTheTable) {
    TTempDir dir;
    const tools::TGeneratedHis his = testkit::SmallHis(3, 500);
    tools::WriteHisFile(dir.File("in.HIS"), his);

    TProgramRun run = RunHis2dbf(dir, {"--chart", dir.File("alone.svg"), dir.File("in.HIS")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Chart <" + dir.File("alone.svg") + "> written.\n");
    // No in.dbf: the recording's default table name is not used when a chart alone is asked for.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"alone.svg", "in.HIS"}));

    run = RunHis2dbf(dir, {"-q", "--chart", dir.File("with.svg"), "--chart-width", "640", dir.File("in.HIS"),
                           dir.File("in.dbf")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out + run.Err, "");
    EXPECT_EQ(testkit::ReadBytes(dir.File("in.dbf")), Expected(his));
    const std::vector<unsigned char> svg = testkit::ReadBytes(dir.File("with.svg"));
    EXPECT_NE(std::string(svg.begin(), svg.end()).find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\""),
              std::string::npos);

    // A chart that is there is replaced, even one with a byte-order mark.
    testkit::WriteBytes(dir.File("with.svg"), {0xEF, 0xBB, 0xBF, '\n', '<', 's', 'v', 'g', '/', '>'});
    run = RunHis2dbf(dir, {"-q", "--chart", dir.File("with.svg"), dir.File("in.HIS")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // Equal to the chart drawn first, so the 640-pixel picture was replaced by one of the default
    // width, and drawing the same recording twice gives the same bytes.
    EXPECT_EQ(testkit::ReadBytes(dir.File("with.svg")), testkit::ReadBytes(dir.File("alone.svg")));

    run = RunHis2dbf(dir, {"--chart", dir.File("missing/c.svg"), dir.File("in.HIS")});
    // The chart's folder is not made for the user, as with a single table, and the failure is told
    // in the chart's own sentence.
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "Chart <" + dir.File("missing/c.svg") + "> could not be written: creating the temporary file <" +
                           dir.File("missing/Buffer.dump") + ">: No such file or directory.\n");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"alone.svg", "in.HIS", "in.dbf", "with.svg"}));
}

// --chart with --merge: the joined recording's chart, alone (its notes
// told) or beside the table, never in the place of an input, the table or
// a file that is not a chart.
TEST(Cli, ChartOfAJoinedRecording) {
    TTempDir dir;
    tools::TGeneratedHis early = testkit::SmallHis(2, 300, 1), late = testkit::SmallHis(2, 300, 2);
    // The first recording ends at 14:09:59 and this one starts at 15:05:00. The gap between them
    // is what the note about records that are not there tells of.
    late.Hour = early.Hour + 1;
    late.Channels = early.Channels;
    const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS");
    tools::WriteHisFile(a, early);
    tools::WriteHisFile(b, late);
    // The later recording is named first here and the earlier one first in the next run. The two
    // charts are compared further down and must be equal, so the inputs are put in order of time
    // whatever the command line says.
    TProgramRun run = RunHis2dbf(dir, {"--chart", dir.File("alone.svg"), "--merge", b, a});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Chart <" + dir.File("alone.svg") + "> written.\n");
    EXPECT_EQ(run.Err.rfind("his2dbf: note: no records between ", 0), 0u) << run.Err;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.HIS", "alone.svg", "b.HIS"}));

    run = RunHis2dbf(dir, {"-q", "--chart", dir.File("with.svg"), "--merge", dir.File("out.dbf"), a, b});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(Words(run.Err).front(), "his2dbf:");  // the note, once
    // The first and the last place of "note:" are the same, so it is there once although the run
    // makes both a chart and a table from the joined recording.
    EXPECT_EQ(run.Err.find("note:"), run.Err.rfind("note:")) << run.Err;
    EXPECT_EQ(testkit::ReadBytes(dir.File("with.svg")), testkit::ReadBytes(dir.File("alone.svg")));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.HIS", "alone.svg", "b.HIS", "out.dbf", "with.svg"}));

    testkit::WriteBytes(dir.File("notes.txt"), {'n', '\n'});
    // The folder as it is before the refusals. Every row has to leave these names, the recording
    // and the table as they are, which covers a chart written in part and a table converted before
    // the refusal.
    const std::vector<std::string> entries = dir.Entries();
    const std::vector<unsigned char> recording = testkit::ReadBytes(b), table = testkit::ReadBytes(dir.File("out.dbf"));
    // A chart that would land on an input, on the run's own table or on a foreign file fails with
    // 1. Together with --info it is a contradiction in the options, hence 2.
    struct Row {
        std::vector<std::string> Args;
        int Status;
        std::string Says;
    } const rows[] = {
        {{"--chart", b, "--merge", a, b}, 1, "it is the history file itself"},
        {{"--chart", b, "--merge", dir.File("new.dbf"), a, b}, 1, "it is the history file itself"},
        {{"--chart", dir.File("out.dbf"), "--merge", dir.File("out.dbf"), a, b}, 1, "it is the table of the same run"},
        {{"--chart", dir.File("notes.txt"), "--merge", a, b}, 1, "it is there and is not an SVG picture"},
        {{"--chart", dir.File("c.svg"), "--merge", a, dir.File("missing.HIS")}, 1, dir.File("missing.HIS")},
        {{"--info", "--chart", dir.File("c.svg"), "--merge", a, b}, 2, "--info writes nothing"},
    };
    for (const Row& row : rows) {
        run = RunHis2dbf(dir, row.Args);
        EXPECT_EQ(run.Status, row.Status) << row.Says;
        EXPECT_NE(run.Err.find(row.Says), std::string::npos) << run.Err;
        EXPECT_EQ(testkit::ReadBytes(b), recording);
        EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), table);
        EXPECT_EQ(dir.Entries(), entries) << row.Says;
    }
}

// The next run into the folder would remove it as a leftover.
TEST(Cli, ATableNamedLikeTheTemporaryFileIsRefused) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 300));
    // The second spelling shows that case is ignored in comparing the name, although the two are
    // different files on a file system that tells case apart.
    for (const std::string name : {"Buffer.dump", "BUFFER.DUMP"}) {
        const TProgramRun run = RunHis2dbf(dir, {dir.File("in.HIS"), dir.File(name)});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "File <" + dir.File(name) + "> Output Error!! (\"Buffer.dump\" is the name of the temporary file "
                           "that tables and charts are written through, which the next run into its folder removes; "
                           "name another file)\n");
        // Refused before anything is written, under either name.
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.HIS"});
    }
}

// A chart named like the history file, the table of the same run, the
// temporary file it goes through or any other file that is not a chart
// would lose what is there.
TEST(Cli, ChartNeverTakesThePlaceOfTheRecordingOrTheTable) {
    TTempDir dir;
    const tools::TGeneratedHis his = testkit::SmallHis(2, 300);
    tools::WriteHisFile(dir.File("in.HIS"), his);
    // A recording that happens to have the temporary file's name. It serves as an input in one row
    // and must survive all of them, since a run that cleared its leftovers first would delete it.
    tools::WriteHisFile(dir.File("Buffer.dump"), his);
    // One copy serves for both files, which were written from the same recording.
    const std::vector<unsigned char> recording = testkit::ReadBytes(dir.File("in.HIS"));
    // The table not yet there, named another way: from the current folder,
    // through a link to its folder, with "." in its path.
    const std::string relative = std::filesystem::relative(dir.File("t.dbf")).string();
    const TTempDir elsewhere;
    const std::string linked = elsewhere.File("link");
    std::filesystem::create_directory_symlink(dir.Path, linked);
    // The table does not exist yet in these rows, so the two names cannot be compared as files on
    // disk. They have to be recognised as one place from their folder and name, whether written
    // relative, through a link or with "." in the path.
    struct Row {
        std::vector<std::string> Args;
        std::string Says;
    } const rows[] = {
        {{"--chart", dir.File("in.HIS"), dir.File("in.HIS")}, "it is the history file itself"},
        {{"--chart", dir.File("c.svg"), dir.File("Buffer.dump")}, "the temporary file \"Buffer.dump\""},
        {{"--chart", dir.File("t.dbf"), dir.File("in.HIS"), dir.File("t.dbf")}, "it is the table of the same run"},
        {{"--chart", dir.File("in.dbf"), "-o", dir.File(""), dir.File("in.HIS")}, "it is the table of the same run"},
        {{"--chart", relative, dir.File("in.HIS"), dir.File("t.dbf")}, "it is the table of the same run"},
        {{"--chart", dir.File("t.dbf"), dir.File("in.HIS"), relative}, "it is the table of the same run"},
        {{"--chart", linked + "/t.dbf", dir.File("in.HIS"), dir.File("./t.dbf")}, "it is the table of the same run"},
        {{"--chart", dir.File("Buffer.dump"), dir.File("in.HIS")}, "is the name of the temporary file"},
        {{"--chart", dir.File("buffer.DUMP"), dir.File("in.HIS")}, "is the name of the temporary file"},
        {{"--chart", dir.File("c.svg"), dir.File("in.HIS"), dir.File("BUFFER.DUMP")}, "is the name of the temporary file"},
        {{"--chart", dir.File(""), dir.File("in.HIS")}, "it is there and is not an SVG picture"},
    };
    for (const Row& row : rows) {
        const TProgramRun run = RunHis2dbf(dir, row.Args);
        EXPECT_EQ(run.Status, 1) << row.Says;
        EXPECT_NE(run.Err.find(row.Says), std::string::npos) << run.Err;
        EXPECT_EQ(testkit::ReadBytes(dir.File("in.HIS")), recording);
        EXPECT_EQ(testkit::ReadBytes(dir.File("Buffer.dump")), recording);
        // Neither a chart nor a table was made: the refusal covers the whole run and not just the
        // picture.
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Buffer.dump", "in.HIS"})) << row.Says;
    }
}

namespace {

// The text of a file that is not a table, put where a table goes.
const std::vector<unsigned char> Notes = {'n', 'o', 't', 'e', 's', '\n'};

// Converts with his2dbf's own runner for `options`, and while the records
// are written (at 50%) calls `midway` once.
struct TGuardedRun {
    TFileResult Result;
    std::string Out, Err;
};
// Runs inside the test process so that `midway` can act at a known point, with the records partly
// written and the table not yet in place. A change made then has passed the check at the start and
// has to be caught by the one before the placing.
TGuardedRun ConvertWithMidway(const std::string& history, const std::string& table,
                              const std::vector<std::string>& options, const std::function<void()>& midway) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-q", history, table});
    const auto parsed = cli::ParseArguments(args);
    EXPECT_TRUE(parsed) << parsed.Fault().Cause;
    // If the arguments do not parse, the failure is recorded above and empty arguments are used,
    // so that no value is taken out of a failed result.
    const cli::TArguments arguments = parsed ? *parsed : cli::TArguments{};
    const auto plan = conversion::PlanRun(cli::RequestOf(arguments));
    EXPECT_TRUE(plan);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    TGuardedRun guarded;
    guarded.Result = ResultOf(cli::RunPrinted(
        *plan, true, out, err,
        [&](const conversion::TRunPlan& whole, const conversion::TPlannedTable& planned,
            const conversion::TConversionReport& report) {
            // A copy with its percent callback replaced; the rest of the report, such as the
            // question about a stop, goes through unchanged.
            conversion::TConversionReport watched = report;
            bool called = false;
            watched.SetPercent = [&](int percent) {
                // `called` is set before `midway` runs and never cleared, so later percentages do
                // not repeat it. The first value of 50 or more counts, as the progress need not
                // stop at exactly 50.
                if (percent >= 50 && !called) called = true, midway();
                // The caller's report may have no percent callback, and calling an empty
                // std::function would throw.
                if (report.SetPercent) report.SetPercent(percent);
            };
            return conversion::RunPlannedTable(whole, planned, watched);
        }));
    // Reads a stream from its beginning and closes it, which also deletes the temporary file. It
    // can therefore be used once on each stream.
    auto text = [](std::FILE* file) {
        std::string all;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) all.push_back(static_cast<char>(c));
        std::fclose(file);
        return all;
    };
    guarded.Out = text(out);
    guarded.Err = text(err);
    return guarded;
}

}  // namespace

TEST(Cli, AFileThatIsNotATablePutAtTheNameDuringTheRunIsNotReplaced) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 300));
    const std::vector<unsigned char> old = Expected(testkit::SmallHis(1, 3));
    struct Row {
        const char* Name;
        std::vector<std::string> Options;
        std::string Target;  // where the notes are put mid-run
        std::string Kept;    // where the finished table is kept, or empty
    } const rows[] = {
        {"the plain table", {}, "out.dbf", "Buffer.dump"},
        {"a shaped table", {"--channels", "2"}, "out.dbf", "Buffer.dump"},
        {"a part of a split table", {"--split-rows", "100"}, "out-2.dbf", ""},
    };
    // Run with unnamed and with named temporary files, since the last step differs: an unnamed
    // file has to be given a name first. What the user sees must be the same either way.
    for (const bool unnamed : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.Name) + (unnamed ? "" : ", named temporary files"));
            // A setting of this process, which reaches the conversion because ConvertWithMidway
            // does not start a program. It is switched back on before the checks, so that a
            // failing one cannot leave it off.
            host::AllowUnnamedFiles(unnamed);
            for (const std::string& name : dir.Entries())
                if (name != "in.HIS") std::filesystem::remove(dir.File(name));
            const bool split = !row.Options.empty() && row.Options[0] == "--split-rows";
            // Puts older tables where the run will write: the three parts for a split of 300
            // records by 100, or out.dbf alone otherwise. The run thus starts with replaceable
            // tables at its names.
            for (const char* name : {"out.dbf", "out-1.dbf", "out-2.dbf", "out-3.dbf"})
                if (split == (std::string(name) != "out.dbf")) testkit::WriteBytes(dir.File(name), old);
            // Overwrites one of those tables with notes halfway through, as another program might.
            const TGuardedRun run = ConvertWithMidway(dir.File("in.HIS"), dir.File("out.dbf"), row.Options,
                                                      [&] { testkit::WriteBytes(dir.File(row.Target), Notes); });
            host::AllowUnnamedFiles(true);
            EXPECT_EQ(run.Result, TFileResult::Failed);
            EXPECT_EQ(testkit::ReadBytes(dir.File(row.Target)), Notes);
            EXPECT_NE(run.Err.find("putting the table in place of <" + dir.File(row.Target) +
                                   ">: it is not a dBase table"),
                      std::string::npos)
                << run.Err;
            if (split) {
                // None of the new parts is put in place: the old set is whole.
                EXPECT_EQ(testkit::ReadBytes(dir.File("out-1.dbf")), old);
                EXPECT_EQ(testkit::ReadBytes(dir.File("out-3.dbf")), old);
                EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out-1.dbf", "out-2.dbf", "out-3.dbf"}));
            } else {
                // The finished table is not thrown away when its name is taken: it stays under the
                // temporary file's name, where the user can still fetch it. In a split the new
                // parts are dropped instead.
                EXPECT_EQ(dir.Entries(), (std::vector<std::string>{row.Kept, "in.HIS", "out.dbf"}));
            }
        }
    }
}

// The cause of a split table's failure, with what became of its parts, in
// the user's language: its clauses joined as the language joins them.
TEST(Cli, ASplitTablesCauseSpeaksTheUsersLanguage) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 300));
    const std::vector<unsigned char> old = Expected(testkit::SmallHis(1, 3));
    const std::string failing = dir.File("out-2.dbf");
    struct Row {
        const char* Language;
        std::string Err;
    } const rows[] = {
        {"", "File <" + failing + "> Output Error!! (putting the table in place of <" + failing +
                 ">: it is not a dBase table; no part was put in place; the parts there are as they were)\n"},
        {"zh_TW", "File <" + failing + "> Output Error!!（將資料表放到 <" + failing +
                      ">：它不是 dBase 資料表；沒有任何部分放到定位；原有的部分維持原狀）\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(*row.Language ? row.Language : "English");
        if (*row.Language && !testkit::HasLocale("zh_TW.UTF-8")) GTEST_SKIP() << "no zh_TW.UTF-8 locale";
        // The language belongs to the process, and this run does not go through a shell, so it is
        // set by a call and not by LANG. It is set back after the run, before the checks, or the
        // following tests would compare Chinese text.
        ASSERT_TRUE(host::UseLanguage(row.Language));
        // Written anew for each row, because the row before left notes at the second part, and
        // those would be refused before the conversion started.
        for (const char* name : {"out-1.dbf", "out-2.dbf", "out-3.dbf"}) testkit::WriteBytes(dir.File(name), old);
        const TGuardedRun run = ConvertWithMidway(dir.File("in.HIS"), dir.File("out.dbf"), {"--split-rows", "100"},
                                                  [&] { testkit::WriteBytes(failing, Notes); });
        host::UseLanguage("");
        EXPECT_EQ(run.Result, TFileResult::Failed);
        EXPECT_EQ(run.Err, row.Err);
    }
}

// A split of out.dbf writes out-1.dbf and out-2.dbf and never out.dbf itself, so a foreign file of
// that name is not in its way and must not stop the run.
TEST(Cli, ASplitTableLooksOnlyAtTheNamesOfItsParts) {
    TTempDir dir;
    const tools::TGeneratedHis his = testkit::SmallHis(2, 30);
    tools::WriteHisFile(dir.File("in.HIS"), his);
    testkit::WriteBytes(dir.File("out.dbf"), Notes);  // not written by a split
    const TProgramRun run = RunHis2dbf(dir, {"-q", "--split-rows", "20", dir.File("in.HIS"), dir.File("out.dbf")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), Notes);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out-1.dbf", "out-2.dbf", "out.dbf"}));
}

// Starts from a complete older split of eight parts and stops a second one after its first piece.
// Parts of two recordings side by side would look like one set, so either every part is replaced
// or none.
TEST(Cli, AStopLeavesTheOlderSplitWholeAndSaysSo) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("old.HIS"), testkit::SmallHis(1, 800, 3));
    ASSERT_EQ(RunHis2dbf(dir, {"-q", "--split-rows", "100", dir.File("old.HIS"), dir.File("T.dbf")}).Status, 0);
    std::vector<std::vector<unsigned char>> old;
    for (int part = 1; part <= 8; ++part) old.push_back(testkit::ReadBytes(dir.File("T-" + std::to_string(part) + ".dbf")));
    // Two channels where the older recording has one, so a single replaced part would differ from
    // the bytes kept in `old`.
    tools::WriteHisFile(dir.File("new.HIS"), testkit::SmallHis(2, 800, 4));

    const auto arguments = cli::ParseArguments({"-q", "--split-rows", "100", dir.File("new.HIS"), dir.File("T.dbf")});
    ASSERT_TRUE(arguments);
    const auto plan = conversion::PlanRun(cli::RequestOf(*arguments));
    ASSERT_TRUE(plan);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const TFileResult result = ResultOf(cli::RunPrinted(
        *plan, true, out, err,
        [&](const conversion::TRunPlan& whole, const conversion::TPlannedTable& table,
            const conversion::TConversionReport& report) {
            conversion::TConversionReport stopping = report;
            int asked = 0;
            // Says yes at the second question and no at every other, so the run has to act on the
            // first yes it gets.
            stopping.StopRequested = [&] { return ++asked == 2; };  // after the first piece
            return conversion::RunPlannedTable(whole, table, stopping);
        }));
    EXPECT_EQ(result, TFileResult::Stopped);
    std::rewind(err);
    char line[500] = {};
    ASSERT_NE(std::fgets(line, sizeof line, err), nullptr);
    // One line for the whole split, naming the first two of its eight parts and leaving the rest
    // to the dots.
    EXPECT_EQ(std::string(line), "his2dbf: stopped; the parts <" + dir.File("T-1.dbf") + ">, <" + dir.File("T-2.dbf") +
                                     ">, ... are left as they were\n");
    EXPECT_EQ(std::fgets(line, sizeof line, err), nullptr);  // no line of a part put in place
    std::fclose(out);
    std::fclose(err);
    for (int part = 1; part <= 8; ++part)
        EXPECT_EQ(testkit::ReadBytes(dir.File("T-" + std::to_string(part) + ".dbf")), old[static_cast<std::size_t>(part - 1)]) << part;
}

// First 700 records by 100 give seven parts, then by 300 three, of 300, 300 and 100. The old parts
// 4 to 7 would read as a continuation of the new set and are removed, but just those that are
// tables.
TEST(Cli, ACoarserSplitRemovesTheOlderPartsBeyondItsOwn) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 700));
    ASSERT_EQ(RunHis2dbf(dir, {"-q", "--split-rows", "100", dir.File("in.HIS"), dir.File("T.dbf")}).Status, 0);
    testkit::WriteBytes(dir.File("T-5.dbf"), Notes);  // not a table: it stays
    const TProgramRun run = RunHis2dbf(dir, {"-q", "--split-rows", "300", dir.File("in.HIS"), dir.File("T.dbf")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    // Part 5 is neither named nor removed, and the search does not end at it: 6 and 7 beyond it
    // are found. The note comes in spite of -q because files were deleted.
    EXPECT_EQ(run.Err, "his2dbf: note: the older parts <" + dir.File("T-4.dbf") + ">, <" + dir.File("T-6.dbf") +
                           ">, <" + dir.File("T-7.dbf") + "> are removed\n");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"T-1.dbf", "T-2.dbf", "T-3.dbf", "T-5.dbf", "in.HIS"}));
    EXPECT_EQ(testkit::ReadBytes(dir.File("T-5.dbf")), Notes);
}

// A limit of 2,000,000 is more than the 1,048,576 records, so the split has a single part. It is
// still named w-1.dbf, and the warning must name that file and not the w.dbf that is never
// written.
TEST(Cli, TheLongTableWarningNamesThePartThatIsWritten) {
    TTempDir dir;
    tools::TGeneratedHis his = testkit::SmallHis(0, 1'048'576);
    tools::WriteHisFile(dir.File("w.HIS"), his);
    const TProgramRun run = RunHis2dbf(dir, {"-q", "--split-rows", "2000000", dir.File("w.HIS")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "his2dbf: warning: the table <" + dir.File("w-1.dbf") +
                           "> gets 1,048,576 records; spreadsheets show only the first 1,048,575 rows (--every or "
                           "--split-rows make smaller tables)\n");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"w-1.dbf", "w.HIS"}));
}

TEST(Cli, OutputThroughASymbolicLinkReplacesTheTableItPointsTo) {
    TTempDir dir;
    const tools::TGeneratedHis his = testkit::SmallHis(2, 30);
    tools::WriteHisFile(dir.File("in.HIS"), his);
    std::filesystem::create_directory(dir.File("tables"));
    testkit::WriteBytes(dir.File("tables/t.dbf"), Expected(testkit::SmallHis(1, 3)));
    // The target is relative and is resolved from the folder the link is in, not from the current
    // folder of the program.
    testkit::MakeSymlink("tables/t.dbf", dir.File("out.dbf"));
    const TProgramRun run = RunHis2dbf(dir, {"-q", dir.File("in.HIS"), dir.File("out.dbf")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // Putting a new file in place by renaming it onto the link would replace the link itself and
    // leave the old table behind it untouched. The link has to be followed first.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("out.dbf")));
    EXPECT_EQ(testkit::ReadBytes(dir.File("tables/t.dbf")), Expected(his));
    // The top folder holds the same three names as before, so the temporary file is gone from
    // beside the link as well.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out.dbf", "tables"}));
}
