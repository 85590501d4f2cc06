/*
 * Checks the layer between conversions and the file system: path splitting, name comparison,
 * folder creation, and how a finished table takes its place. Most tests build a temporary folder,
 * act on it, and compare the outcome, the message text and the bytes left behind, since a refused
 * or stopped run must leave the old table as it was. Tests that place a table by hand go through
 * create, write, close and put in place, in that order. The current folder, the memory host and
 * the switch for unnamed files outlive a single call, so a test that changes one sets it back
 * before it ends.
 */
#include "Conversion.h"
#include "Messages.h"
#include "ReferenceConversion.h"
#include "TableConversion.h"
#include "TestKit.h"
#include "host/Host.h"
#include "host/MemoryHost.h"
#include "LongPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#ifdef _WIN32
#include "host/WindowsApi.h"
#endif

using namespace conversion;
using testkit::TTempDir;
namespace fs = std::filesystem;

namespace {

// Directory iteration has no specified order, so the names are sorted to compare with a literal
// list. The order is by UTF-8 bytes: "表格.dbf" (E8 A1 ...) comes before "記錄 1.HIS" (E8 A8 ...).
std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(testkit::PathOf(folder)))
        names.push_back(testkit::Utf8Of(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// As a user marks a table read-only: the attribute on Windows, the write
// bits elsewhere.
void MakeReadOnly(const std::string& path) {
#ifdef _WIN32
    // A fatal assertion needs a function returning void and leaves this function alone; the test
    // that called it goes on.
    ASSERT_TRUE(SetFileAttributesW(testkit::PathOf(path).c_str(), FILE_ATTRIBUTE_READONLY));
#else
    fs::permissions(testkit::PathOf(path), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
#endif
}

// Makes `folder` the current folder (on Windows: of its drive) for the scope.
class TCurrentFolder {
public:
    // The old folder is read in the initializer, before the body changes it. If the change throws,
    // the destructor does not run, and there is nothing to undo.
    explicit TCurrentFolder(const fs::path& folder) : Before(fs::current_path()) { fs::current_path(folder); }
    // The current folder belongs to the whole process, so without this a relative path in a later
    // test would start from the wrong place.
    ~TCurrentFolder() { fs::current_path(Before); }
    // A copy would restore the folder a second time, at a moment of its own, and undo a change
    // made in between.
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    fs::path Before;
};

}  // namespace

TEST(Host, FolderOfEndsAtTheLastSeparator) {
    // The folder keeps its ending separator, so folder plus file name gives a path again: "out/"
    // and "t.dbf" make "out/t.dbf". A bare name gives the empty string. On Windows a drive's colon
    // ends a folder too, so "C:t.dbf" gives "C:" and not "C:\", which would be another folder.
    struct Row {
        const char* Path;
        const char* Folder;
    } const rows[] = {
        {"", ""},
        {"t.dbf", ""},
        {"out/t.dbf", "out/"},
        {"/data/run 1/t.dbf", "/data/run 1/"},
        {"/t.dbf", "/"},
        {"out/", "out/"},
        {"資料/表格.dbf", "資料/"},
#ifdef _WIN32
        {"C:\\data\\t.dbf", "C:\\data\\"},
        {"C:\\t.dbf", "C:\\"},
        {"C:t.dbf", "C:"},
        {"C:data\\t.dbf", "C:data\\"},
        {"\\\\server\\share\\t.dbf", "\\\\server\\share\\"},
        {"a\\b/t.dbf", "a\\b/"},
        {"a/b\\t.dbf", "a/b\\"},
        // In Big5 the second byte of 功 is "\"; in UTF-8 no byte of it is.
        {"目錄\\功能.dbf", "目錄\\"},
#else
        {"a\\b.dbf", ""},  // a backslash and a colon are part of a POSIX name
        {"C:t.dbf", ""},
#endif
    };
    for (const Row& row : rows) EXPECT_EQ(host::FolderOf(row.Path), row.Folder) << row.Path;
}

TEST(Host, TemporaryNamesAreKnownInAnyCase) {
    // Number 1 carries no number in its name; others are put after a hyphen.
    EXPECT_EQ(host::TemporaryName(1), "Buffer.dump");
    EXPECT_EQ(host::TemporaryName(12), "Buffer-12.dump");
    struct Row {
        const char* Name;
        bool Temporary;
    } const rows[] = {
        {"Buffer.dump", true},  {"BUFFER.DUMP", true},   {"buffer.Dump", true},   {"Buffer-2.dump", true},
        {"buffer-17.DUMP", true}, {"Buffer-.dump", false}, {"Buffer-2x.dump", false}, {"Buffer.dump.dbf", false},
        {"Buffer", false},      {"xBuffer.dump", false}, {"Buffer-2.dum", false}, {"", false},
    };
    // The whole name has to match: a hyphen must be followed by digits and nothing else, and text
    // before "Buffer" or after ".dump" makes it an ordinary name.
    for (const Row& row : rows) EXPECT_EQ(host::IsTemporaryName(row.Name), row.Temporary) << row.Name;
}

TEST(Host, NamesAreOneEntryAsTheFileSystemComparesThem) {
#ifdef _WIN32
    // The expected values in the rows are built from these two constants, so one table serves both
    // systems. A row that differs in case and in ending dots needs both to be true.
    constexpr bool IgnoresCase = true;
    constexpr bool IgnoresEndingDots = true;  // and spaces: "x.dbf." is stored as "x.dbf"
#else
    constexpr bool IgnoresCase = false;
    constexpr bool IgnoresEndingDots = false;
#endif
    struct Row {
        const char* A;
        const char* B;
        bool OneEntry;
    } const rows[] = {
        {"out/x.dbf", "out/x.dbf", true},
        {"out/x.dbf", "out/y.dbf", false},
        {"out/x.dbf", "out/X.DBF", IgnoresCase},
        {"out/été.dbf", "out/ÉTÉ.dbf", IgnoresCase},
        {"out/表格.dbf", "out/表格.dbf", true},
        {"out/ss.dbf", "out/ß.dbf", false},  // no letter becomes two
        {"out/x.dbf.", "out/x.dbf", IgnoresEndingDots},
        {"out/x.dbf . ", "out/X.DBF", IgnoresEndingDots && IgnoresCase},
        {"out/x.dbf.", "out/x.dbf.", true},
        {"..", ".", false},
    };
    // Keys are compared with each other and not with literal text, so the form of a key may change
    // as long as equal entries still give equal keys.
    for (const Row& row : rows)
        EXPECT_EQ(host::NameKey(row.A) == host::NameKey(row.B), row.OneEntry) << row.A << " and " << row.B;
}

// Names of entries that are not there yet: one folder, reached any way,
// and one name as the file system compares names.
TEST(Host, NamesOneEntryInOneFolderHoweverItIsReached) {
#ifdef _WIN32
    constexpr bool Windows = true;
#else
    constexpr bool Windows = false;
#endif
    TTempDir dir;
    // The folder has to exist for "sub/../t.dbf" to lead back to `dir`, as POSIX looks up "sub"
    // before it goes up again. It is also the different folder for the "sub/t.dbf" row.
    fs::create_directory(testkit::PathOf(dir.File("sub")));
    // From the parent, the temporary folder's own name followed by "/t.dbf" reaches the same entry
    // as the absolute path. Declared after `dir`, this is destroyed first, so the process has left
    // the place before `dir` goes.
    const TCurrentFolder above(dir.Path.parent_path());
    const std::string relative = testkit::Utf8Of(dir.Path.filename() / "t.dbf");
    // The last row drops the five bytes of "t.dbf" from `relative`, which leaves the folder with
    // its separator, and puts a Chinese name there. The "missing" row is false although both
    // spellings mean the same place, because the folder itself must be found.
    struct Row {
        std::string A, B;
        bool OneEntry;
    } const rows[] = {
        {dir.File("t.dbf"), dir.File("t.dbf"), true},
        {dir.File("t.dbf"), relative, true},
        {dir.File("t.dbf"), dir.File("sub/../t.dbf"), true},
        {dir.File("t.dbf"), dir.File("./t.dbf"), true},
        {dir.File("t.dbf"), dir.File("sub/t.dbf"), false},
        {dir.File("t.dbf"), dir.File("u.dbf"), false},
        {dir.File("t.dbf"), dir.File("T.DBF"), Windows},
        {dir.File("t.dbf"), dir.File("t.dbf."), Windows},
        {dir.File("missing/t.dbf"), dir.File("./missing/t.dbf"), false},  // no folder to compare
        {dir.File("表格.dbf"), relative.substr(0, relative.size() - 5) + "表格.dbf", true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(host::NamesOneEntry(row.A, row.B), row.OneEntry) << row.A << " and " << row.B;
        // Asked in both orders, because the answer must not depend on which path comes first.
        EXPECT_EQ(host::NamesOneEntry(row.B, row.A), row.OneEntry) << row.B << " and " << row.A;
    }
    // Where a link cannot be made, this part is passed over and the test does not fail.
    if (testkit::MakeSymlink(dir.File("sub"), dir.File("link"))) {
        EXPECT_TRUE(host::NamesOneEntry(dir.File("link/t.dbf"), dir.File("sub/t.dbf")));
    }
}

TEST(Host, ChineseFolderAndFileNamesConvert) {
    TTempDir dir;
    const std::string folder = dir.File("歷史資料");
    fs::create_directory(testkit::PathOf(folder));
    const std::string history = dir.File("歷史資料/記錄 1.HIS");
    const std::string table = dir.File("歷史資料/表格.dbf");
    const tools::TGeneratedHis his = testkit::SmallHis(3, 500);
    testkit::WriteBytes(history, tools::BuildHisBytes(his));

    testkit::TRecordedReport report;
    EXPECT_EQ(RunConversion(history, table, report.Operations()), TConversionOutcome::Converted);
    EXPECT_EQ(report.Messages, std::vector<std::string>{"檔案 <" + table + "> 輸出完畢!!"});
    EXPECT_EQ(testkit::ReadBytes(table), tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
    // Exactly the history and the table remain, so the run has left no temporary file beside them.
    EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"表格.dbf", "記錄 1.HIS"}));

    testkit::TRecordedReport missing;
    const std::string nowhere = dir.File("歷史資料/沒有.HIS");
    // The table is already there from the first run, so the failure can come from the history
    // alone.
    EXPECT_EQ(RunConversion(nowhere, table, missing.Operations()), TConversionOutcome::HistoryUnreadable);
    EXPECT_EQ(missing.Messages, std::vector<std::string>{"History file <" + nowhere +
                                                         "> cannot be converted: No such file or directory."});
}

TEST(Host, LongPathsTakeTheExtendedForm) {
    struct Row {
        // Extended paths reach the Windows file system without being normalized, so forward
        // slashes must become backslashes here. A share loses its two leading separators and gets
        // "\\?\UNC\" instead. Paths that already begin with "\\?\" or "\\.\" stay as they are, so
        // a second prefix is not added.
        std::wstring Absolute, Extended;
    } const rows[] = {
        {L"C:\\data\\run.dbf", L"\\\\?\\C:\\data\\run.dbf"},
        {L"C:/data/run.dbf", L"\\\\?\\C:\\data\\run.dbf"},
        {L"\\\\server\\share\\run.dbf", L"\\\\?\\UNC\\server\\share\\run.dbf"},
        {L"//server/share/run.dbf", L"\\\\?\\UNC\\server\\share\\run.dbf"},
        {L"\\\\?\\C:\\data\\run.dbf", L"\\\\?\\C:\\data\\run.dbf"},
        {L"\\\\?\\UNC\\server\\share\\run.dbf", L"\\\\?\\UNC\\server\\share\\run.dbf"},
        {L"\\\\.\\C:\\data\\run.dbf", L"\\\\.\\C:\\data\\run.dbf"},
    };
    // The wide strings are compared inside EXPECT_TRUE, and the UTF-8 text of the path says which
    // row failed.
    for (const Row& row : rows)
        EXPECT_TRUE(host::ExtendedLengthPath(row.Absolute) == row.Extended) << testkit::Utf8Of(row.Absolute);
}

// Folders nested far beyond 260 characters, named absolutely and relative to
// the current folder.
TEST(Host, ConvertsInFoldersBeyondTheOldPathLimit) {
    TTempDir dir;
    fs::path deep = dir.Path;
    // Each level has a letter of its own, from 30 times "a" to 30 times "l", and each single name
    // stays well within the usual limit of 255. It is the whole path that gets long.
    for (int level = 0; level < 12; ++level) deep /= fs::path(std::string(30, static_cast<char>('a' + level)));
    fs::create_directories(deep);
    const std::string history = testkit::Utf8Of(deep / "in.HIS");
    // Twelve levels of a separator and 30 letters make 372 characters and "/in.HIS" adds 7, so
    // this needs a temporary folder whose own path has at least 22.
    ASSERT_GT(history.size(), 400u);
    const tools::TGeneratedHis his = testkit::SmallHis(2, 50);
    testkit::WriteBytes(history, tools::BuildHisBytes(his));
    const auto expected = tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes;

    testkit::TRecordedReport absolute;
    EXPECT_EQ(RunConversion(history, testkit::Utf8Of(deep / "out.dbf"), absolute.Operations()),
              TConversionOutcome::Converted);
    EXPECT_EQ(testkit::ReadBytes(testkit::Utf8Of(deep / "out.dbf")), expected);

    const fs::path before = fs::current_path();
    fs::current_path(dir.Path);
    // The relative name is itself too long for the old limit: 12 names of 30 and 11 separators
    // make 371, and "/relative.dbf" brings it to 384.
    const std::string relative = testkit::Utf8Of(fs::relative(deep, dir.Path) / "relative.dbf");
    testkit::TRecordedReport report;
    const TConversionOutcome outcome = RunConversion(history, relative, report.Operations());
    // The folder is set back before the outcome is checked, so a failed expectation cannot leave
    // the process in the temporary folder.
    fs::current_path(before);
    EXPECT_EQ(outcome, TConversionOutcome::Converted);
    EXPECT_EQ(testkit::ReadBytes(testkit::Utf8Of(deep / "relative.dbf")), expected);
}

TEST(Host, NamesNothingOnlyWhereNoEntryStands) {
    TTempDir dir;
    testkit::WriteBytes(dir.File("表格.dbf"), {7});
    fs::create_directory(testkit::PathOf(dir.File("folder")));
#ifndef _WIN32
    // The target "gone" does not exist, so a test that followed the link would find nothing and
    // take the name as free.
    fs::create_symlink(testkit::PathOf(dir.File("gone")), testkit::PathOf(dir.File("dangling")));
    EXPECT_FALSE(host::NamesNothing(dir.File("dangling")));  // the link itself is an entry
#endif
    EXPECT_FALSE(host::NamesNothing(dir.File("表格.dbf")));
    EXPECT_FALSE(host::NamesNothing(dir.File("folder")));
    EXPECT_TRUE(host::NamesNothing(dir.File("gone")));
    // A missing folder on the way counts as nothing there as well, not as an error.
    EXPECT_TRUE(host::NamesNothing(dir.File("gone") + "/t.dbf"));
}

// -o DIR's folder: made with the folders it goes in, found there (in any
// spelling the system takes, through a link), or why not.
TEST(Host, CreateFoldersMakesTheMissingOnesOrSaysWhyNot) {
    TTempDir dir;
    testkit::WriteBytes(dir.File("t.dbf"), {7});
    // Twelve more levels of 31 characters each, 372 beyond the start, all of them missing, so one
    // call has to make the whole chain.
    std::string deep = dir.File("deep");  // far beyond 260 characters
    for (int level = 0; level < 12; ++level) deep += "/" + std::string(30, static_cast<char>('a' + level));
#ifdef _WIN32
    // A file in the way of a folder inside it: the path is not found, and
    // the file is there in the way of the folder it is in.
    const char* const notAFolder = "File exists";
#else
    const char* const notAFolder = "Not a directory";
#endif
    // The rows run in order on one folder and build on each other: "資料" is made by the first and
    // found by the second, and "a/b/c/" is found because "a/b/c" came before it. Moving a row
    // changes what the others must expect.
    struct Row {
        std::string Folder;
        bool Made;
        const char* Cause;
    } const rows[] = {
        {dir.File("資料"), true, ""},
        {dir.File("資料"), false, ""},
        {dir.File("a/b/c"), true, ""},
        {dir.File("a/b/c/"), false, ""},
        {dir.File("a/d/"), true, ""},
        {deep, true, ""},
#ifdef _WIN32
        {dir.File("a\\e\\f"), true, ""},
        {dir.File("A\\B"), false, ""},
        {dir.File("a\\b."), false, ""},
#endif
        {dir.File("t.dbf"), false, "File exists"},
        {dir.File("t.dbf/sub"), false, notAFolder},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Folder);
        // There are three answers: true when the folder was made, false when it was there already,
        // and a fault with its cause. An empty cause stands for success, so rows without one go on
        // to check the value.
        const base::TResult<bool> made = host::CreateFolders(row.Folder);
        EXPECT_EQ(testkit::CauseOf(made), row.Cause);
        if (made) {
            EXPECT_EQ(*made, row.Made);
            EXPECT_TRUE(fs::is_directory(testkit::PathOf(row.Folder)));
        }
    }
    // The file that stood in the way of two rows keeps its content.
    EXPECT_EQ(testkit::ReadBytes(dir.File("t.dbf")), std::vector<unsigned char>{7});
    if (testkit::MakeSymlink(dir.File("a"), dir.File("link"))) {
        EXPECT_EQ(testkit::CauseOf(host::CreateFolders(dir.File("link"))), "");
        EXPECT_FALSE(*host::CreateFolders(dir.File("link")));
        // A folder asked for through the link must appear in the link's target, as the check on
        // "a/g" shows.
        EXPECT_TRUE(*host::CreateFolders(dir.File("link/g")));
        EXPECT_TRUE(fs::is_directory(testkit::PathOf(dir.File("a/g"))));
    }

    // The memory host's files have no folders to make.
    host::TMemoryFolder memory;
    host::UseMemoryHost(&memory);
    const base::TResult<bool> inMemory = host::CreateFolders(dir.File("in memory/x"));
    // Taken away before the assertion below, which would leave the test on failure and let the
    // host keep a pointer to the destroyed `memory`.
    host::UseMemoryHost(nullptr);
    ASSERT_TRUE(inMemory);
    EXPECT_FALSE(*inMemory);
    // The call succeeded without making anything, and the disk shows no trace of it.
    EXPECT_TRUE(host::NamesNothing(dir.File("in memory")));
}

TEST(Host, ATableNeverReplacesAReadOnlyTableOrAFolder) {
    struct Row {
        const char* Name;
        bool Folder;
        const char* Reason;
    } const rows[] = {{"read-only table", false, "it is read-only"}, {"folder", true, "it is not a regular file"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // A new folder for each row, so a table kept aside in one does not meet the next.
        TTempDir dir;
        const std::string to = dir.File("表格.dbf");
        if (row.Folder) {
            fs::create_directory(testkit::PathOf(to));
        } else {
            testkit::WriteBytes(to, {7});
            MakeReadOnly(to);
        }
        host::TTemporaryFiles temporary;
        ASSERT_TRUE(temporary.Create(dir.File("")));
        // The bytes are 1, 2 and 3; the explicit length leaves out the literal's ending zero.
        ASSERT_TRUE(temporary.File().Write("\1\2\3", 3));
        ASSERT_TRUE(temporary.File().Close());
        const base::TDone status = temporary.PutInPlace(to);
        EXPECT_FALSE(status);
        EXPECT_EQ(testkit::CauseOf(status), row.Reason);
        // Fatal, because the next line reads the path of the kept file. A refusal must not cost
        // the user the finished table.
        ASSERT_TRUE(temporary.Kept());
        EXPECT_EQ(testkit::ReadBytes(temporary.KeptPath()), (std::vector<unsigned char>{1, 2, 3}));
        if (!row.Folder) {
            EXPECT_EQ(testkit::ReadBytes(to), std::vector<unsigned char>{7});
        }
    }
}

namespace {

// A plain and a shaped conversion (CSV), each into the table that `Table` names.
struct TRunKind {
    const char* Name;
    const char* Table;
    // Takes the history, the table and the report, in that order; the first two are both strings,
    // so a swap would compile.
    std::function<TConversionOutcome(const std::string&, const std::string&, const TConversionReport&)> Run;
};

// The shaped entry holds its own copy of `csv`, because the function is called after this one has
// returned and its locals are gone.
std::vector<TRunKind> RunKinds() {
    TTableShape csv;
    csv.Format = TTableFormat::Csv;
    return {{"plain", "out.dbf",
             [](const std::string& history, const std::string& table, const TConversionReport& report) {
                 return RunConversion(history, table, report);
             }},
            {"shaped", "out.csv", [csv](const std::string& history, const std::string& table,
                                        const TConversionReport& report) {
                 return RunConversion(history, table, csv, report);
             }}};
}

// Picks the events that begin with "wait", which covers both "waiting: ..." and "waited", and
// drops the others, so that progress events do not disturb the comparison.
std::vector<std::string> Waits(const std::vector<std::string>& events) {
    std::vector<std::string> waits;
    for (const std::string& event : events)
        if (event.rfind("wait", 0) == 0) waits.push_back(event);
    return waits;
}

}  // namespace

// Where the file system has no unnamed files (and always on Windows),
// another run writing into the same folder holds it until its table is in
// place; a run that waits for it says so, and a stop ends the wait.
TEST(Host, AStopWhileWaitingForAnotherRunIntoTheFolderEndsTheRun) {
    for (const TRunKind& kind : RunKinds()) {
        for (const bool unnamed : {false, true}) {
            SCOPED_TRACE(std::string(kind.Name) + (unnamed ? ", unnamed files where the system has them" : ""));
            TTempDir dir;
            tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 50));
            // An older table stands at the target, to show that a stopped run leaves it alone.
            testkit::WriteBytes(dir.File(kind.Table), {'o', 'l', 'd'});
            // Optional, so that it can be ended early: the other run takes the folder while
            // unnamed files are off, and the second pass lifts that before its own run starts.
            std::optional<testkit::TNoUnnamedFiles> named(std::in_place);
            testkit::TFolderHeld other(host::FolderOf(dir.File(kind.Table)));
            ASSERT_TRUE(other.Held());
            if (unnamed) named.reset();  // the run takes the lock too, to clear a stale "Buffer.dump"

            testkit::TRecordedReport recorded;
            TConversionReport report = recorded.Operations();
            bool told = false;
            // The capture copies the recorder's function before the assignment replaces it, so
            // `show` reaches the recorder and not this lambda again. Once set, `told` stays set,
            // even when an empty text follows.
            report.ShowWaiting = [&, show = report.ShowWaiting](const std::string& text) {
                told = told || !text.empty();
                show(text);
            };
            // No stop is asked for until a waiting text has been shown, so a run that did not
            // wait, or did not say so, would not end as Stopped.
            report.StopRequested = [&] { return told; };
            EXPECT_EQ(kind.Run(dir.File("in.HIS"), dir.File(kind.Table), report), TConversionOutcome::Stopped);
            EXPECT_FALSE(other.RanOut()) << "the run went on only once the other was gone";
            // The end of the wait is reported on a stop as well, so a display that shows the
            // waiting text can clear it.
            EXPECT_EQ(Waits(recorded.Events),
                      (std::vector<std::string>{"waiting: " + WaitingMessage(host::FolderOf(dir.File(kind.Table))),
                                                "waited"}));
            EXPECT_TRUE(recorded.Messages.empty());
            // The other run's "Buffer.dump" is its own still.
            EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Buffer.dump", "in.HIS", kind.Table}));
            EXPECT_EQ(testkit::ReadBytes(dir.File(kind.Table)), (std::vector<unsigned char>{'o', 'l', 'd'}));
            other.Release();
        }
    }
}

TEST(Host, ARunThatWaitedForAnotherGoesOnOnceItIsDone) {
    for (const TRunKind& kind : RunKinds()) {
        SCOPED_TRACE(kind.Name);
        TTempDir dir;
        const tools::TGeneratedHis his = testkit::SmallHis(2, 50);
        tools::WriteHisFile(dir.File("in.HIS"), his);
        // Unnamed files stay off for the whole pass, so the run has to use the named file and
        // meets the folder's other holder.
        testkit::TNoUnnamedFiles named;
        testkit::TFolderHeld other(host::FolderOf(dir.File(kind.Table)));
        ASSERT_TRUE(other.Held());

        testkit::TRecordedReport recorded;
        TConversionReport report = recorded.Operations();
        // The stop question serves as a hook into the wait. The count is 1 between "waiting" and
        // "waited", so the other run is released just then; later there are 2 events and nothing
        // more is released.
        report.StopRequested = [&] {
            // Asked while it waits: the other run finishes.
            if (Waits(recorded.Events).size() == 1) other.Release();
            return false;
        };
        EXPECT_EQ(kind.Run(dir.File("in.HIS"), dir.File(kind.Table), report), TConversionOutcome::Converted);
        EXPECT_FALSE(other.RanOut()) << "the run was not told that it waited";
        // Told once, however long it waited; the gauge as always.
        EXPECT_EQ(Waits(recorded.Events),
                  (std::vector<std::string>{"waiting: " + WaitingMessage(host::FolderOf(dir.File(kind.Table))), "waited"}));
        EXPECT_EQ(recorded.Messages, std::vector<std::string>{ConvertedMessage(dir.File(kind.Table))});
        // The named temporary file is gone once the table is in place.
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", kind.Table}));
        // `Table` is a C string, so one side is made a std::string to compare text and not
        // pointers. The reference gives the plain table's bytes, so the CSV is left out.
        if (kind.Table == std::string("out.dbf")) {
            EXPECT_EQ(testkit::ReadBytes(dir.File(kind.Table)), tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
        }
    }
}

TEST(Host, ReadsAtOffsetsPastFourGibibytes) {
    TTempDir dir;
    std::vector<unsigned char> bytes(100);
    // Each byte holds its own offset, so the first byte read tells where the read really began.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
    testkit::WriteBytes(dir.File("in.HIS"), bytes);
    host::TInputFile file;
    ASSERT_TRUE(file.Open(dir.File("in.HIS")));
    unsigned char read[10] = {};
    EXPECT_EQ(file.ReadAt(16, read, sizeof read), 10);
    EXPECT_EQ(read[0], 16);
    // An offset cut to 32 bits would land on byte 16 again.
    EXPECT_EQ(file.ReadAt((std::uint64_t{1} << 32) + 16, read, sizeof read), 0);
}

#ifdef _WIN32

// "X:name" is "name" in the current folder of drive X, so the temporary
// file goes to "X:Buffer.dump", beside the table.
TEST(Host, DriveRelativeTablePathsConvertInTheDrivesCurrentFolder) {
    TTempDir dir;
    const std::string full = testkit::Utf8Of(fs::absolute(dir.Path));
    // A temporary folder on a network share begins with "\\" and has no drive to be relative to.
    if (full.size() < 2 || full[1] != ':') GTEST_SKIP() << "the temporary folder " << full << " has no drive letter";
    const std::string drive = full.substr(0, 2);
    fs::create_directory(dir.Path / "sub");
    const tools::TGeneratedHis his = testkit::SmallHis(2, 300);
    testkit::WriteBytes(dir.File("in.HIS"), tools::BuildHisBytes(his));
    const std::vector<unsigned char> expected = tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes;

    // Makes `dir` the current folder of its drive, so "C:in.HIS", for example, means the file
    // written above.
    TCurrentFolder inside(dir.Path);
    // The second name has a folder part after the drive, so its temporary file belongs in "sub";
    // the listings below show that neither folder keeps one.
    for (const std::string name : {"out.dbf", "sub\\out.dbf"}) {
        SCOPED_TRACE(name);
        testkit::TRecordedReport report;
        EXPECT_EQ(RunConversion(drive + "in.HIS", drive + name, report.Operations()), TConversionOutcome::Converted);
        EXPECT_EQ(report.Messages, std::vector<std::string>{"檔案 <" + drive + name + "> 輸出完畢!!"});
        EXPECT_EQ(testkit::ReadBytes(dir.File(name)), expected);
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out.dbf", "sub"}));
    EXPECT_EQ(EntriesOf(dir.File("sub")), std::vector<std::string>{"out.dbf"});
}

// Another program holds the table open, as a spreadsheet does: Windows
// refuses to replace it with "access denied", which is not the cause.
TEST(Host, ATableHeldOpenByAnotherProgramIsSaidToBeInUse) {
    // None of these includes FILE_SHARE_DELETE, without which Windows does not let an open file be
    // replaced, so each must give the same cause however much else is shared.
    const DWORD shares[] = {0, FILE_SHARE_READ, FILE_SHARE_READ | FILE_SHARE_WRITE};
    for (const DWORD share : shares) {
        SCOPED_TRACE(share);
        TTempDir dir;
        const std::string table = dir.File("表格.dbf");
        testkit::WriteBytes(table, {7});
        const HANDLE held = CreateFileW(testkit::PathOf(table).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);

        host::TTemporaryFiles temporary;
        ASSERT_TRUE(temporary.Create(dir.File("")));
        ASSERT_TRUE(temporary.File().Write("abc", 3));
        ASSERT_TRUE(temporary.File().Sync());
        ASSERT_TRUE(temporary.File().Close());
        const base::TDone placed = temporary.PutInPlace(table);
        EXPECT_FALSE(placed);
        EXPECT_EQ(testkit::CauseOf(placed), "In use by another program");
        EXPECT_TRUE(temporary.Kept());
        // Sharing nothing shuts out readers too, so opening the table as input must name the same
        // cause.
        if (share == 0) {
            host::TInputFile file;
            EXPECT_EQ(testkit::CauseOf(file.Open(table)), "In use by another program");
        }
        // Closed before the table is read back, since the handle opened with share 0 would refuse
        // that read.
        CloseHandle(held);
        EXPECT_EQ(testkit::ReadBytes(table), std::vector<unsigned char>{7});
        EXPECT_EQ(testkit::ReadBytes(dir.File("Buffer.dump")), (std::vector<unsigned char>{'a', 'b', 'c'}));
    }
}

TEST(Host, DevicesAreNotOpenedAsFiles) {
    // The same device by its short name and by its device path; neither spelling may pass for a
    // file.
    for (const char* device : {"NUL", "\\\\.\\NUL"}) {
        host::TInputFile file;
        const base::TDone status = file.Open(device);
        EXPECT_FALSE(status) << device;
        EXPECT_EQ(testkit::CauseOf(status), "it is not a regular file") << device;
    }
}
#endif

namespace {

// A finished table of `bytes` in the temporary tables, ready to be put in place.
void Finished(host::TTemporaryFiles& tables, const std::string& folder, const std::vector<unsigned char>& bytes) {
    // The assertions end this helper and not its caller. The file is closed last, because putting
    // it in place comes after the writing is done.
    ASSERT_TRUE(tables.Create(folder));
    ASSERT_TRUE(tables.File().Write(bytes.data(), bytes.size()));
    ASSERT_TRUE(tables.File().Sync());
    ASSERT_TRUE(tables.File().Close());
}

}  // namespace

TEST(Host, ATableTakesThePlaceOnlyOfWhatTheCheckLetsGo) {
    const std::vector<unsigned char> fresh = {'n', 'e', 'w'}, old = {'o', 'l', 'd'}, other = {'x'};
    const host::TReplaceCheck onlyOld = [&](const host::TInputFile& existing) {
        unsigned char first = 0;
        // The count is tested first, so an empty file, which gives 0 bytes, is refused without
        // looking at `first`. "old" passes by its "o", and "x" is refused.
        return existing.ReadAt(0, &first, 1) == 1 && first == 'o' ? base::TDone() : base::TFault("it is not old");
    };
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary files where the system has them" : "named temporary files");
        // The setting reaches beyond this test, so it is put back after the loop. The loop has no
        // fatal assertion of its own that could skip that.
        host::AllowUnnamedFiles(unnamed);
        TTempDir dir;
        const std::string folder = dir.File("");
        testkit::WriteBytes(dir.File("a.dbf"), old);
        testkit::WriteBytes(dir.File("b.dbf"), other);
        {
            host::TTemporaryFiles tables;
            Finished(tables, folder, fresh);
            EXPECT_TRUE(tables.PutInPlace(dir.File("a.dbf"), onlyOld));
        }
        {
            host::TTemporaryFiles tables;
            Finished(tables, folder, fresh);
            const base::TDone placed = tables.PutInPlace(dir.File("b.dbf"), onlyOld);
            EXPECT_EQ(testkit::CauseOf(placed), "it is not old");
            EXPECT_TRUE(tables.Kept());
        }
        EXPECT_EQ(testkit::ReadBytes(dir.File("a.dbf")), fresh);
        EXPECT_EQ(testkit::ReadBytes(dir.File("b.dbf")), other);
        // Read after `tables` is destroyed: a kept table outlasts the object that wrote it.
        EXPECT_EQ(testkit::ReadBytes(dir.File("Buffer.dump")), fresh);
        {
            // Without a check, any file that is not read-only goes.
            host::TTemporaryFiles tables;
            Finished(tables, folder, fresh);
            EXPECT_TRUE(tables.PutInPlace(dir.File("b.dbf")));
        }
        EXPECT_EQ(testkit::ReadBytes(dir.File("b.dbf")), fresh);
        // The "Buffer.dump" left by the refused table is gone, so the later run into the folder
        // cleared it away.
        EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"a.dbf", "b.dbf"}));
    }
    host::AllowUnnamedFiles(true);
}

// A file that cannot be read for the check is not replaced, and the reason
// says why it could not be looked at.
TEST(Host, ATargetThatCannotBeReadForTheCheckStays) {
    TTempDir dir;
    const std::string folder = dir.File("");
    const std::string target = dir.File("t.dbf");
    const std::vector<unsigned char> old = {'o', 'l', 'd'};
    testkit::WriteBytes(target, old);
    // Lets everything go, so a refusal here can only come from the file not being readable for the
    // check.
    const host::TReplaceCheck any = [](const host::TInputFile&) { return base::TDone(); };
    std::string reason;
#ifdef _WIN32
    // Sharing nothing keeps others from opening the file even to read it.
    HANDLE held = CreateFileW(testkit::PathOf(target).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        host::TTemporaryFiles tables;
        Finished(tables, folder, {'n', 'e', 'w'});
        reason = testkit::CauseOf(tables.PutInPlace(target, any));
    }
    // Has to come before the bytes are compared at the end, which opens the file again.
    CloseHandle(held);
    EXPECT_EQ(reason, "it cannot be read (In use by another program)");
#else
    // The folder is opened to everyone, so that the ordinary user can create the temporary file in
    // it.
    fs::permissions(dir.Path, fs::perms::all);
    // Write permission without read: the table does not count as read-only, so it is the reading
    // for the check that fails.
    fs::permissions(testkit::PathOf(target), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
    // Root reads files whatever their permission bits say, so the attempt is made as an ordinary
    // user. The lambda returns a string, where fatal assertions do not compile, so a failed setup
    // comes back as text and fails the comparison below.
    const bool ran = testkit::RunAsOrdinaryUser(
        [&] {
            host::TTemporaryFiles tables;
            if (!tables.Create(folder) || !tables.File().Close()) return std::string("not created");
            return testkit::CauseOf(tables.PutInPlace(target, any));
        },
        reason);
    if (!ran) GTEST_SKIP() << "no ordinary user to be had here";
    EXPECT_EQ(reason, "it cannot be read (Permission denied)");
    // The owner gets read permission back, or the final comparison could not read the file.
    fs::permissions(testkit::PathOf(target), fs::perms::owner_read, fs::perm_options::add);
#endif
    EXPECT_EQ(testkit::ReadBytes(target), old);
}

// The fuzz targets' output: whole conversions that touch nothing on the
// disk but the history file they read, and a disk that fills up on demand.
TEST(Host, AMemoryHostTakesTheTablesAndLeavesTheDiskAlone) {
    TTempDir dir;
    const tools::TGeneratedHis his = testkit::SmallHis(2, 300);
    testkit::WriteBytes(dir.File("in.HIS"), tools::BuildHisBytes(his));
    const std::vector<unsigned char> expected = tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes;

    host::TMemoryFolder memory;
    host::UseMemoryHost(&memory);
    testkit::TRecordedReport converted;
    EXPECT_EQ(RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), converted.Operations()),
              TConversionOutcome::Converted);
    // The files are kept under the path as it was given, and the whole map is compared, so a
    // leftover temporary file would show here.
    EXPECT_EQ(memory.Files, (std::map<std::string, std::vector<unsigned char>>{{dir.File("out.dbf"), expected}}));

    // One byte less than the table needs, so the same conversion that has just succeeded must now
    // fail while writing.
    memory.Room = expected.size() - 1;
    testkit::TRecordedReport full;
    EXPECT_EQ(RunConversion(dir.File("in.HIS"), dir.File("full.dbf"), full.Operations()),
              TConversionOutcome::OutputFailed);
    host::UseMemoryHost(nullptr);
    EXPECT_EQ(full.Messages, std::vector<std::string>{"File <" + dir.File("full.dbf") + "> Output Error!!"});
    // The failed table leaves neither a part of itself under its name nor an unfinished file.
    EXPECT_EQ(memory.Files.count(dir.File("full.dbf")), 0u);
    EXPECT_EQ(memory.Unfinished, 0u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.HIS"});
}

// The memory host is a host like the others: its targets are checked and
// refused, and a table that is refused is kept aside, as on a disk.
TEST(Host, AMemoryHostChecksWhatATableReplaces) {
    const std::vector<unsigned char> fresh = {'n', 'e', 'w'}, old = {'o', 'l', 'd'}, other = {'x'};
    const host::TReplaceCheck onlyOld = [&](const host::TInputFile& existing) {
        unsigned char first = 0;
        return existing.ReadAt(0, &first, 1) == 1 && first == 'o' ? base::TDone() : base::TFault("it is not old");
    };
    host::TMemoryFolder memory;
    // The folder "m/" is a mere prefix of the names; nothing has to be created for it first.
    memory.Files = {{"m/a.dbf", old}, {"m/b.dbf", other}};
    host::UseMemoryHost(&memory);
    {
        host::TTemporaryFiles tables;
        Finished(tables, "m/", fresh);
        EXPECT_TRUE(tables.PutInPlace("m/a.dbf", onlyOld));
    }
    {
        host::TTemporaryFiles tables;
        Finished(tables, "m/", fresh);
        EXPECT_EQ(testkit::CauseOf(tables.PutInPlace("m/b.dbf", onlyOld)), "it is not old");
        EXPECT_TRUE(tables.Kept());
    }
    host::UseMemoryHost(nullptr);
    // The refused table's bytes are kept as "Buffer.dump" in the same folder, and they count as a
    // file there, not as unfinished.
    EXPECT_EQ(memory.Files, (std::map<std::string, std::vector<unsigned char>>{
                                {"m/a.dbf", fresh}, {"m/b.dbf", other}, {"m/Buffer.dump", fresh}}));
    EXPECT_EQ(memory.Unfinished, 0u);
}
