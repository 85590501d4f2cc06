// The conversion under faults: bad and changing history files, failing
// writes, a full disk and a folder that cannot be written. Each case checks
// what the user was told and what is on disk afterwards: the old table
// untouched or the whole new one, and "Buffer.dump" only where the run says
// it keeps the finished table there.
#include "Conversion.h"
#include "Messages.h"
#include "ReferenceConversion.h"
#include "TableConversion.h"
#include "TestKit.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

#ifndef _WIN32
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace conversion;
using testkit::TTempDir;
namespace fs = std::filesystem;

namespace {

// What a folder holds before the run: the table an earlier run made.
const std::vector<unsigned char> OldTable = {0x03, 'o', 'l', 'd', ' ', 't', 'a', 'b', 'l', 'e', 0x0D, 0x1A};

// The outcome a run returned beside what it reported on the way, so that a test can hold one
// against the other.
struct TRun {
    TConversionOutcome Outcome;
    testkit::TRecordedReport Report;
};

TRun Convert(const std::string& history, const std::string& table) {
    TRun run;
    run.Outcome = RunConversion(history, table, run.Report.Operations());
    return run;
}

// The whole sentence the user gets when the recording is at fault. The path is that of "in.HIS" in
// the test's folder, so it fits only runs given exactly that path.
std::string HistoryMessage(const TTempDir& dir, const std::string& cause) {
    return "History file <" + dir.File("in.HIS") + "> cannot be converted: " + cause + ".";
}

}  // namespace

TEST(Fault, BadHistoryFileIsNamedWithItsCauseAndTheOldTableStays) {
    const std::vector<unsigned char> good = tools::BuildHisBytes(testkit::SmallHis(2, 300));  // 2,560 bytes
    // One channel with one sample, for the singular wording of the messages ("1 channel needs", "1
    // channel of 1 sample").
    const std::vector<unsigned char> single = tools::BuildHisBytes(testkit::SmallHis(1, 1));
    // Changes a copy, so that each row starts from the good file whatever the rows before it did.
    auto with = [&](auto change) {
        std::vector<unsigned char> bytes = good;
        change(bytes);
        return bytes;
    };
    // What stands at "in.HIS": a file with the row's bytes, a folder, or a named pipe. The last
    // two have no bytes of their own.
    enum class TKind { Bytes, Folder, Pipe };
    struct Row {
        const char* Name;
        TKind Kind;
        std::vector<unsigned char> Bytes;
        // The byte counts follow from the layout: 32 bytes of header and 28 for each channel, so
        // two channels need 88. The readings start at 512 here; 300 samples of 2 bytes fill 600
        // bytes, padded to 1,024 for the first channel but not required to be padded for the last:
        // 512 + 1,024 + 600 = 2,136. With the data offset changed to 4,096 the same sum gives
        // 5,720.
        const char* Cause;
    } const rows[] = {
        {"empty", TKind::Bytes, {}, "it is shorter than its 32-byte header (0 bytes)"},
        {"cut in the header", TKind::Bytes, std::vector<unsigned char>(good.begin(), good.begin() + 20),
         "it is shorter than its 32-byte header (20 bytes)"},
        {"cut in the channel table", TKind::Bytes, std::vector<unsigned char>(good.begin(), good.begin() + 70),
         "its channel table is cut short (2 channels need 88 bytes, the file has 70 bytes)"},
        {"cut in the readings", TKind::Bytes, with([](auto& b) { b.resize(512 + 2 * 512 + 2 * 300 - 1); }),
         "its readings are cut short (2 channels of 300 samples need 2136 bytes, the file has 2135 bytes)"},
        {"one channel, cut in the channel table", TKind::Bytes,
         std::vector<unsigned char>(single.begin(), single.begin() + 40),
         "its channel table is cut short (1 channel needs 60 bytes, the file has 40 bytes)"},
        {"one reading, cut short", TKind::Bytes, std::vector<unsigned char>(single.begin(), single.begin() + 513),
         "its readings are cut short (1 channel of 1 sample needs 514 bytes, the file has 513 bytes)"},
        {"13 channels", TKind::Bytes, with([](auto& b) { b[0] = 13; }),
         "it declares 13 channels; at most 12 are supported"},
        {"255 channels", TKind::Bytes, with([](auto& b) { b[0] = 255; }),
         "it declares 255 channels; at most 12 are supported"},
        {"data offset past the end", TKind::Bytes, with([](auto& b) { b[2] = 0x00, b[3] = 0x10; }),
         "its readings are cut short (2 channels of 300 samples need 5720 bytes, the file has 2560 bytes)"},
        {"a folder", TKind::Folder, {}, "Is a directory"},
#ifndef _WIN32
        // Opening a named pipe must not wait for a writer that never comes.
        {"a named pipe", TKind::Pipe, {}, "it is not a regular file"},
#endif
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempDir dir;
        testkit::WriteBytes(dir.File("out.dbf"), OldTable);
        if (row.Kind == TKind::Folder) fs::create_directory(dir.File("in.HIS"));
#ifndef _WIN32
        if (row.Kind == TKind::Pipe) {
            ASSERT_EQ(::mkfifo(dir.File("in.HIS").c_str(), 0600), 0);
        }
#endif
        if (row.Kind == TKind::Bytes) testkit::WriteBytes(dir.File("in.HIS"), row.Bytes);
        TRun run = Convert(dir.File("in.HIS"), dir.File("out.dbf"));
        EXPECT_EQ(run.Outcome, TConversionOutcome::HistoryUnreadable);
        // The message alone: the gauge is never shown for a file that cannot be read.
        EXPECT_EQ(run.Report.Events, std::vector<std::string>{"message: " + HistoryMessage(dir, row.Cause)});
        // An exact listing, so a temporary file left behind fails the test just as a missing table
        // does.
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out.dbf"}));
        EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), OldTable);
    }
}

TEST(Fault, HistoryFileIsNeverWrittenOverByItsOwnTable) {
    const tools::TGeneratedHis his = testkit::SmallHis(2, 40);
    const std::vector<unsigned char> recording = tools::BuildHisBytes(his);
    // Needed for the one row that converts; the others must not produce a table at all.
    const std::vector<unsigned char> table = tools::ReferenceConversion(recording).Bytes;
    const std::string itself = "it is the table itself, which would be written over it";
    const std::string temporary = "it is the temporary file \"Buffer.dump\" the table is written through";
    struct Row {
        const char* Name;
        const char* History;  // written there, or reached there through a link ("->")
        const char* Table;
        const char* Link;  // "name->target": a symbolic link made first, or empty
        std::string Cause;  // empty: converts, with the recording untouched
    } const rows[] = {
        {"the table's name is the history file's", "rec.dbf", "rec.dbf", "", itself},
        {"the history file is named Buffer.dump", "Buffer.dump", "out.dbf", "", temporary},
        // A run removes those a killed split table left.
        {"the history file is named as a part's temporary file", "Buffer-2.dump", "out.dbf", "",
         "it is the temporary file \"Buffer-2.dump\" the table is written through"},
#ifndef _WIN32
        {"the history file is reached through a link", "link.HIS", "rec.HIS", "link.HIS->rec.HIS", itself},
        // The table replaces what a link to it points to; "Buffer.dump" is
        // removed as the link it is, never what it points to.
        {"the table is a link to the history file", "in.HIS", "out.dbf", "out.dbf->in.HIS", itself},
        {"Buffer.dump is a link to the history file", "in.HIS", "out.dbf", "Buffer.dump->in.HIS", ""},
#endif
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempDir dir;
        // The name of the real file, which differs from row.History when the row goes through a
        // link. For "link.HIS->rec.HIS" the link is "link.HIS" and the recording is written to,
        // and later checked in, "rec.HIS".
        std::string recorded = row.History;
        const std::string link = row.Link;
        if (!link.empty()) {
            const std::size_t arrow = link.find("->");
            recorded = link.substr(arrow + 2);
            // The link is made before its target exists and dangles until the recording is written
            // on the next step. Writing to the target's own name keeps the link out of it.
            fs::create_symlink(dir.File(recorded), dir.File(link.substr(0, arrow)));
        }
        testkit::WriteBytes(dir.File(recorded), recording);
        // Taken after the link and the recording are in place, so a refused run can be held to
        // having neither added nor removed a name, "Buffer.dump" included where that is the
        // recording itself.
        const std::vector<std::string> before = dir.Entries();

        TRun run = Convert(dir.File(row.History), dir.File(row.Table));
        // Checked before the rows part ways: whether the run converts or refuses, the recording
        // must keep its bytes.
        EXPECT_EQ(testkit::ReadBytes(dir.File(recorded)), recording);
        if (row.Cause.empty()) {
            EXPECT_EQ(run.Outcome, TConversionOutcome::Converted);
            // Had the table been written through the "Buffer.dump" link, or the link itself been
            // renamed into place, "out.dbf" would be a link to the recording.
            EXPECT_FALSE(fs::is_symlink(dir.File(row.Table)));
            EXPECT_TRUE(testkit::ReadBytes(dir.File(row.Table)) == table);
            continue;
        }
        EXPECT_EQ(run.Outcome, TConversionOutcome::HistoryUnreadable);
        EXPECT_EQ(run.Report.Events,
                  std::vector<std::string>{"message: History file <" + dir.File(row.History) +
                                           "> cannot be converted: " + row.Cause + "."});
        EXPECT_EQ(dir.Entries(), before);
    }
}

#ifndef _WIN32
// Another program writes to the history file while it is converted: from the
// reporting operations, which run on the converting thread between records.
TEST(Fault, HistoryThatShrinksOrChangesDuringTheRunGivesNoTable) {
    // 200,000 bytes of readings, enough that a change made at 10 percent still lies ahead of the
    // converter for the later readings.
    const tools::TGeneratedHis his = testkit::SmallHis(1, 100'000);  // several read windows
    const std::uint64_t dataOffset = tools::DefaultDataOffset(1);
    const std::string cutShort = "it could not be read to the end (it changed or shrank while it was being converted)";
    const std::string changed = "it changed while it was being converted";
    struct Row {
        const char* Name;
        int AtPercent;  // -1: when the gauge is shown, before the first reading
        std::function<void(const std::string& path)> Change;
        std::string Cause;
        std::string OtherCause = {};  // when readers ahead of the writer may have read it all already
    } const rows[] = {
        {"shrinks before the first reading", -1, [](const std::string& path) { fs::resize_file(path, 100); },
         cutShort},
        {"shrinks midway", 10, [&](const std::string& path) { fs::resize_file(path, dataOffset + 2 * 50'000); },
         cutShort, changed},
        {"grows midway", 10,
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::app).write("more", 4);
         },
         changed},
        {"a later reading is rewritten", 10,
         [&](const std::string& path) {
             // Opened for reading as well as writing: with the out mode alone the stream would cut
             // the file to nothing, and the row would test shrinking instead.
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             // Reading 90,000 of 100,000, well beyond the 10 percent at which the change is made.
             // The file keeps its length, so a comparison of sizes alone would not notice this
             // change.
             file.seekp(static_cast<std::streamoff>(dataOffset + 2 * 90'000));
             file.write("\xFF\xFF", 2);
         },
         changed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempDir dir;
        testkit::WriteBytes(dir.File("out.dbf"), OldTable);
        tools::WriteHisFile(dir.File("in.HIS"), his);
        // An old modification time, so that the change shows even where the
        // file system keeps coarse times.
        fs::last_write_time(dir.File("in.HIS"), fs::last_write_time(dir.File("in.HIS")) - std::chrono::hours(48));

        testkit::TRecordedReport report;
        TConversionReport operations = report.Operations();
        bool changedOnce = false;
        // Acts once even if the same percentage is reported again; otherwise the growing file, for
        // one, could be changed twice.
        auto changeAt = [&](int when) {
            if (when != row.AtPercent || changedOnce) return;
            changedOnce = true;
            row.Change(dir.File("in.HIS"));
        };
        // The recorder's own operation is kept first and called from the replacement, so events
        // are still recorded. Calling operations.ShowGauge from inside its replacement would call
        // the replacement again without end.
        const auto showGauge = operations.ShowGauge;
        operations.ShowGauge = [&](bool visible) {
            showGauge(visible);
            // ShowGauge is called for hiding too, with false; only the showing counts as the
            // moment before the first reading.
            if (visible) changeAt(-1);
        };
        const auto setPercent = operations.SetPercent;
        operations.SetPercent = [&](int percent) {
            setPercent(percent);
            changeAt(percent);
        };
        EXPECT_EQ(RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), operations),
                  TConversionOutcome::HistoryUnreadable);
        // Tells a run that failed for some other reason from one whose history was really changed:
        // without it, a percentage that is never reported would leave the row testing something
        // else.
        EXPECT_TRUE(changedOnce);
        // Showing, hiding and the message are the least a started run reports. The assertion also
        // keeps the index two from the end within the list.
        ASSERT_GE(report.Events.size(), 3u);
        // The gauge is hidden before the message comes, so the message is the last event and the
        // hiding the one before it.
        EXPECT_EQ(report.Events[report.Events.size() - 2], "hide");
        ASSERT_EQ(report.Messages.size(), 1u);
        // Either cause will do where the row names two. With one cause, or with a message that
        // matches neither, the comparison inside runs and prints the expected text.
        if (row.OtherCause.empty() || report.Messages[0] != HistoryMessage(dir, row.OtherCause)) {
            EXPECT_EQ(report.Messages[0], HistoryMessage(dir, row.Cause));
        }
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out.dbf"}));
        EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), OldTable);
    }
}
#endif

#ifdef HIS2DBF_WRAPPED_IO
// The C library's write, fsync, close and rename, wrapped at link time (see
// CMakeLists.txt): while a fault is armed, the calls the conversion makes on
// its files fail as a full or broken disk makes them fail.
namespace {

enum class TCall { None, Write, Sync, Close, Rename };

// One fault at a time. PassBytes has two meanings: for Write it is the total of bytes let through
// before the failure, for Rename the number of renames that succeed first. Sync and Close do not
// look at it.
struct TIoFault {
    TCall Call = TCall::None;
    int Error = 0;                // errno; 0: write reports 0 bytes written
    std::uint64_t PassBytes = 0;  // bytes written before writes fail, or renames that pass
};

// Shared by the four wrappers and set by the tests around a single run. It must be disarmed before
// a test reads its results, or the test's own calls would meet the fault as well.
TIoFault Armed;
std::function<void()> OnSync;  // called as the table is forced to disk
// Counted whether or not a fault is armed, and over all files together. A test therefore sets it
// to zero after preparing its files, or their bytes would use up PassBytes.
std::uint64_t WrittenBytes = 0;
// The descriptor last written to, by which fsync and close tell the table from whatever else the
// process syncs or closes. -1 matches no open descriptor.
int WrittenFd = -1;
bool InterruptNext = true;

// Standard input, output and error are the test's own, never the table's.
bool IsTableFile(int fd) { return fd > 2; }

}  // namespace

extern "C" {
// With the linker's wrap option, a call to write lands in __wrap_write, and __real_write names the
// C library's own function. The names must have C linkage, since the linker matches them letter by
// letter.
ssize_t __real_write(int fd, const void* data, size_t count);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_rename(const char* from, const char* to);

// Decides first whether the call fails, is cut short or goes through whole, then passes what is
// left of it to the real function and counts what that really wrote.
ssize_t __wrap_write(int fd, const void* data, size_t count) {
    if (Armed.Call == TCall::Write && IsTableFile(fd)) {
        WrittenFd = fd;
        if (Armed.Error == EINTR) {
            // Flips on each call, so that every write is interrupted once: the first call turns
            // true to false and fails, the retry turns it back to true and goes through. A caller
            // that gave up on EINTR would never finish a table.
            InterruptNext = !InterruptNext;
            if (!InterruptNext) {
                errno = EINTR;
                return -1;
            }
        } else if (WrittenBytes >= Armed.PassBytes) {
            errno = Armed.Error;
            // With Error 0 the call reports success with nothing written. That sets no useful
            // errno, yet the test expects such a run to end, with the message for a full disk,
            // rather than to try forever.
            return Armed.Error == 0 ? 0 : -1;
        } else if (count > Armed.PassBytes - WrittenBytes) {
            // With PassBytes at 4,195,304 and 4,194,304 bytes already written, a write of 876,146
            // bytes is cut to 1,000; the next call then meets the error. The subtraction cannot
            // wrap, because the branch before took every case where the limit is reached.
            count = static_cast<size_t>(Armed.PassBytes - WrittenBytes);  // a short write first
        }
    }
    const ssize_t put = __real_write(fd, data, count);
    if (put > 0 && IsTableFile(fd)) {
        WrittenBytes += static_cast<std::uint64_t>(put);
        WrittenFd = fd;
    }
    return put;
}

int __wrap_fsync(int fd) {
    // Runs before the fault is looked at and before the real sync, so the hook sees the moment at
    // which forcing begins.
    if (OnSync && fd == WrittenFd) OnSync();
    if (Armed.Call == TCall::Sync && fd == WrittenFd) {
        errno = Armed.Error;
        return -1;
    }
    return __real_fsync(fd);
}

int __wrap_close(int fd) {
    // Closed for real before the failure is reported; a descriptor left open would leak into the
    // rows that follow.
    const int closed = __real_close(fd);
    if (Armed.Call == TCall::Close && fd == WrittenFd && closed == 0) {
        errno = Armed.Error;  // as on Linux: the descriptor is gone all the same
        return -1;
    }
    return closed;
}

int __wrap_rename(const char* from, const char* to) {
    if (Armed.Call == TCall::Rename && Armed.PassBytes > 0) {
        // Uses up one permitted rename. With PassBytes 1 the first rename goes through and the
        // second fails. Armed is a copy, so the row's own fault keeps its count for the next
        // round.
        --Armed.PassBytes;
    } else if (Armed.Call == TCall::Rename) {
        errno = Armed.Error;
        return -1;
    }
    return __real_rename(from, to);
}
}

TEST(Fault, FailingWriteSyncCloseOrRenameNeverTouchesTheOldTable) {
    // 5,070,450 bytes: a full 4 MiB buffer is written during the run, the rest at the end.
    const tools::TGeneratedHis his = testkit::SmallHis(12, 30'000);
    const std::vector<unsigned char> table = tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes;
    // Several rows are placed by this size: 4 MiB and 1,000 bytes must fall inside the table, and
    // its size less one byte must be just before the end. If the generated table changes, this
    // stops the test before those rows lose their meaning.
    ASSERT_EQ(table.size(), 5'070'450u);
    // What the folder holds after the run. The third case arises from the failing rename: the
    // table is complete by then, so it is kept as "Buffer.dump" rather than thrown away.
    enum class TLeft { OldTable, NewTable, OldTableAndFinishedTemporary };
    struct Row {
        const char* Name;
        TIoFault Fault;
        TLeft Left;
        // The bar parts the step from the system's error text: "closing|Input/output error"
        // becomes "closing the temporary file in <folder>: Input/output error". "placing" has no
        // bar and stands for the longer sentence about the table kept in "Buffer.dump".
        std::string Cause;  // after "the temporary file in <folder>: ", or the whole cause
    } const rows[] = {
        {"disk full at the first write", {TCall::Write, ENOSPC, 0}, TLeft::OldTable, "writing|No space left on device"},
        {"disk full in the last buffer, after a short write", {TCall::Write, ENOSPC, (4u << 20) + 1000},
         TLeft::OldTable, "writing|No space left on device"},
        {"write that makes no progress", {TCall::Write, 0, 100}, TLeft::OldTable, "writing|No space left on device"},
        {"read-only file system", {TCall::Write, EROFS, 0}, TLeft::OldTable, "writing|Read-only file system"},
        {"I/O error just before the end", {TCall::Write, EIO, table.size() - 1}, TLeft::OldTable,
         "writing|Input/output error"},
        {"sync fails", {TCall::Sync, EIO, 0}, TLeft::OldTable, "forcing to disk|Input/output error"},
        {"close fails", {TCall::Close, EIO, 0}, TLeft::OldTable, "closing|Input/output error"},
        {"every write interrupted once", {TCall::Write, EINTR, 0}, TLeft::NewTable, ""},
        {"rename fails", {TCall::Rename, EIO, 0}, TLeft::OldTableAndFinishedTemporary, "placing"},
    };
    // The shaped conversion writes its tables its own way; keeping all the
    // channels makes the same table.
    TTableShape allChannels;
    for (int n = 1; n <= 12; ++n) allChannels.Channels.push_back(n);
    for (const bool shaped : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.Name) + (shaped ? ", shaped" : ""));
            TTempDir dir;
            const std::string folder = dir.File("");
            tools::WriteHisFile(dir.File("in.HIS"), his);
            testkit::WriteBytes(dir.File("out.dbf"), OldTable);
            // Reset after the test's own two files are written, since those writes may have passed
            // through the wrapper, and before the fault is armed.
            WrittenBytes = 0;
            WrittenFd = -1;
            InterruptNext = true;
            Armed = row.Fault;
            TRun run;
            run.Outcome = shaped ? RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), allChannels,
                                                       run.Report.Operations())
                                 : RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), run.Report.Operations());
            // Disarmed at once: reading the tables back closes files, and the removal of the
            // folder comes after that.
            Armed = {};

            if (row.Left == TLeft::NewTable) {
                EXPECT_EQ(run.Outcome, TConversionOutcome::Converted);
                EXPECT_TRUE(testkit::ReadBytes(dir.File("out.dbf")) == table);
                EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out.dbf"}));
                continue;
            }
            EXPECT_EQ(run.Outcome, TConversionOutcome::OutputFailed);
            EXPECT_EQ(run.Report.Messages, std::vector<std::string>{"File <" + dir.File("out.dbf") + "> Output Error!!"});
            // Holds for each failing row, the rename included: the old table is replaced in one
            // step at the end or not at all.
            EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), OldTable);
            const std::size_t bar = row.Cause.find('|');
            EXPECT_EQ(run.Report.Causes,
                      std::vector<std::string>{
                          bar == std::string::npos
                              ? "putting the table in place of <" + dir.File("out.dbf") +
                                    ">: Input/output error; the finished table is kept in <" + dir.File("Buffer.dump") + ">"
                              : row.Cause.substr(0, bar) + " the temporary file in <" + folder +
                                    ">: " + row.Cause.substr(bar + 1)});
            if (row.Left == TLeft::OldTableAndFinishedTemporary) {
                EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Buffer.dump", "in.HIS", "out.dbf"}));
                EXPECT_TRUE(testkit::ReadBytes(dir.File("Buffer.dump")) == table);
            } else {
                EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out.dbf"}));
            }
        }
    }
}

// The parts are put in place from the last to the first, so a failure halfway leaves new parts at
// the end and old ones before them. Unlike a single table, no finished temporary file stays
// behind, whichever step failed.
TEST(Fault, ASplitTableThatFailsLeavesTheOldPartsOrSaysWhichAreNew) {
    const tools::TGeneratedHis his = testkit::SmallHis(2, 3000);
    TTableShape split;
    // 3,000 samples make three parts. The limit of 60,000 bytes lets the first 49,098 through and
    // 10,902 of the second part, so the disk is full in the middle of that one, before any part
    // has been renamed.
    split.SplitRows = 1000;  // parts of 49,098 bytes
    struct Row {
        const char* Name;
        TIoFault Fault;
        // Indexed from 0 for part 1: {false, false, true} means that only "out-3.dbf" was
        // replaced, the one rename that PassBytes 1 allows.
        std::vector<bool> New;  // which of the three parts are new afterwards
        std::string Cause;      // after the failing part's name, or the whole cause after "|"
    } const rows[] = {
        {"disk full in the second part", {TCall::Write, ENOSPC, 60'000}, {false, false, false},
         "|writing the temporary file TEMPORARY: No space left on device; " + PartsLeftCause()},
        {"the first rename fails", {TCall::Rename, EIO, 0}, {false, false, false},
         "3|: Input/output error; " + PartsLeftCause()},
        {"the second rename fails", {TCall::Rename, EIO, 1}, {false, false, true},
         "2|: Input/output error; the new <OUT-3> is in place; the parts before are as they were"},
    };
    // Both kinds of temporary file are tried, because the cause names them differently: an unnamed
    // one by its folder, a named one by its own path.
    for (const bool unnamed : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.Name) + (unnamed ? "" : ", named temporary files"));
            TTempDir dir;
            tools::WriteHisFile(dir.File("in.HIS"), his);
            for (const char* part : {"out-1.dbf", "out-2.dbf", "out-3.dbf"}) testkit::WriteBytes(dir.File(part), OldTable);
            // A setting of the whole process, not of this run. It is turned back on after the
            // conversion, or the following rows and tests would run with named files.
            host::AllowUnnamedFiles(unnamed);
            WrittenBytes = 0;
            WrittenFd = -1;
            Armed = row.Fault;
            TRun run;
            run.Outcome = RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), split, run.Report.Operations());
            Armed = {};
            host::AllowUnnamedFiles(true);

            EXPECT_EQ(run.Outcome, TConversionOutcome::OutputFailed);
            const std::size_t bar = row.Cause.find('|');
            // An empty start before the bar stands for the second part, the one in which the disk
            // fills up; otherwise the start is the number of the part, as in "3|".
            const std::string failing = dir.File("out-" + (bar == 0 ? std::string("2") : row.Cause.substr(0, bar)) + ".dbf");
            EXPECT_EQ(run.Report.Messages, std::vector<std::string>{OutputErrorMessage(failing)});
            std::string cause = row.Cause.substr(bar + 1);
            // Only a failed rename gives the part's number, and only its cause begins with the
            // table that could not be put in place. For the full disk the row holds the whole
            // sentence.
            if (bar > 0) cause = "putting the table in place of <" + failing + ">" + cause;
            const std::string temporary = unnamed ? "in <" + dir.File("") + ">" : "<" + dir.File("Buffer-2.dump") + ">";
            // The rows are made before any folder exists, so TEMPORARY and OUT-3 hold the places
            // of paths that differ from round to round. A cause without the word is left as it is.
            for (const auto& [from, to] : {std::pair<std::string, std::string>{"TEMPORARY", temporary},
                                           {"OUT-3", dir.File("out-3.dbf")}})
                if (const std::size_t at = cause.find(from); at != std::string::npos) cause.replace(at, from.size(), to);
            EXPECT_EQ(run.Report.Causes, std::vector<std::string>{cause});
            for (int part = 1; part <= 3; ++part) {
                const std::vector<unsigned char> bytes = testkit::ReadBytes(dir.File("out-" + std::to_string(part) + ".dbf"));
                // Compares two truths: a part must differ from the old table exactly where the row
                // says it is new. What a new part contains is not checked here.
                EXPECT_EQ(bytes != OldTable, row.New[static_cast<std::size_t>(part - 1)]) << part;
            }
            EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.HIS", "out-1.dbf", "out-2.dbf", "out-3.dbf"}));
        }
    }
}

// Three samples give the percentages 33, 66 and 100. The sync must come after 100 and before the
// gauge goes back to 0 and is hidden, so the user sees a full gauge while the disk is busy.
TEST(Fault, GaugeStaysAtItsLastPercentageWhileTheTableIsForcedToDisk) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 3));
    testkit::TRecordedReport report;
    // Forgets a descriptor that writing the history file may have left, so that the hook answers
    // to the table's sync alone.
    WrittenFd = -1;
    bool forced = false;  // the folder is forced out after the rename too
    OnSync = [&] {
        // Records the first sync only. The folder may be opened under the number the table's
        // descriptor had, since the lowest free number is handed out, and would then pass for the
        // table in __wrap_fsync.
        if (!std::exchange(forced, true)) report.Events.push_back("forced to disk");
    };
    RunConversion(dir.File("in.HIS"), dir.File("out.dbf"), report.Operations());
    // The hook refers to this test's local variables; left in place, it would be called from a
    // later test's fsync after they are gone.
    OnSync = nullptr;
    const std::vector<std::string> expected = {"show",         "33", "66", "100", "forced to disk", "0", "hide",
                                               "message: 檔案 <" + dir.File("out.dbf") + "> 輸出完畢!!"};
    EXPECT_EQ(report.Events, expected);
}
#endif

#ifndef _WIN32
namespace {

// A small file system of its own (tmpfs), mounted for one test and gone
// after it. Mounting needs the superuser and a system that allows it.
class TSmallDisk {
public:
    // Does not fail when mounting is refused: the empty folder stays, Mounted is false, and the
    // caller chooses between skipping and another way.
    TSmallDisk(const std::string& path, const std::string& options) : Path(path) {
        fs::create_directory(Path);
        Mounted = ::mount("his2dbf-test", Path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~TSmallDisk() {
        // Detached rather than plainly unmounted, so that the file system leaves the folder even
        // if something in it is still open, and the temporary folder around it can be removed.
        if (Mounted) ::umount2(Path.c_str(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool MakeReadOnly() {
        // A remount changes the options of the file system in place, so files written before it
        // stay readable. It has to come after they are written.
        return ::mount("his2dbf-test", Path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    std::uint64_t FreeBytes() const {
        struct statvfs info {};
        ::statvfs(Path.c_str(), &info);
        // Blocks open to ordinary users times the size of a fragment, the unit in which f_bavail
        // counts. Widened to 64 bits before the multiplication.
        return std::uint64_t{info.f_bavail} * info.f_frsize;
    }

    std::string Path;
    bool Mounted = false;
};

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory lists its entries in no set order; the tests compare with sorted names.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Fault, DiskThatFillsUpKeepsTheOldTableAndGetsItsSpaceBack) {
    TTempDir dir;
    // Declared after the folder and so destroyed before it: the disk is unmounted first, and then
    // the folder that holds it can be removed.
    TSmallDisk disk(dir.File("disk"), "size=256k,mode=0755");
    if (!disk.Mounted) GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(4, 20'000));  // a table of 1.4 MB
    const std::string target = disk.Path + "/out.dbf";
    testkit::WriteBytes(target, OldTable);
    // Measured with the old table already on the disk, so the same number afterwards means that
    // the whole temporary file was given back. This also finds an unnamed file still held open,
    // which no listing would show.
    const std::uint64_t freeBefore = disk.FreeBytes();

    TRun run = Convert(dir.File("in.HIS"), target);
    EXPECT_EQ(run.Outcome, TConversionOutcome::OutputFailed);
    EXPECT_EQ(run.Report.Messages, std::vector<std::string>{"File <" + target + "> Output Error!!"});
    EXPECT_EQ(EntriesOf(disk.Path), std::vector<std::string>{"out.dbf"});
    EXPECT_EQ(testkit::ReadBytes(target), OldTable);
    EXPECT_EQ(disk.FreeBytes(), freeBefore);
}

namespace {

// Runs the conversion in a child process that has given up the superuser's
// rights, so that it meets the permission bits as an ordinary user
// ("nobody") does. False when the child cannot give them up.
bool ConvertAsNobody(const std::string& history, const std::string& table, TRun& run) {
    int channel[2];
    if (::pipe(channel) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(channel[0]);
        // The groups go first and the user last: once setuid has given up the superuser's rights,
        // the process may no longer change its groups. The child leaves through _exit, so it does
        // not run the parent's exit handlers or flush copies of its buffers.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        TRun child = Convert(history, table);
        // The first line is the outcome as a number and each further line is one event, which
        // works as long as no event holds a line break.
        std::string out = std::to_string(static_cast<int>(child.Outcome));
        for (const std::string& event : child.Report.Events) out += "\n" + event;
        ::_exit(::write(channel[1], out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 98);
    }
    ::close(channel[1]);
    std::string in;
    char buffer[4096];
    // Reads until the child's end is closed, and only then waits for the child. The parent's own
    // writing end must be closed before this, or the read would never see the end.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || in.empty()) return false;
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at <= in.size(); at = end + 1) {
        // A last line without a line break ends at the end of the text. For "2\nhide" the rounds
        // give "2" and then "hide"; `at` then becomes 7, beyond the size of 6, and the loop ends.
        end = std::min(in.find('\n', at), in.size());
        lines.push_back(in.substr(at, end - at));
    }
    run.Outcome = static_cast<TConversionOutcome>(std::stoi(lines[0]));
    run.Report.Events.assign(lines.begin() + 1, lines.end());
    return true;
}

}  // namespace

TEST(Fault, FolderThatCannotBeWrittenGetsNothingNew) {
    TTempDir dir;
    tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 50));
    const std::vector<unsigned char> stale = {'l', 'e', 'f', 't', ' ', 'o', 'v', 'e', 'r'};
    const std::string folder = dir.File("locked");
    // Called once the folder is ready and before it is locked: files written earlier would be
    // hidden under the mount, and later ones would be refused.
    auto fill = [&] {
        testkit::WriteBytes(folder + "/out.dbf", OldTable);
        testkit::WriteBytes(folder + "/Buffer.dump", stale);  // from an earlier run; not ours to remove
    };
    // Permission bits stop everyone but the superuser. The superuser gets a
    // file system mounted read-only, or else runs the conversion as nobody.
    TRun run;
    // Empty when the permission bits do the locking. Declared after the temporary folder, so that
    // a mounted disk is gone before that folder is removed.
    std::unique_ptr<TSmallDisk> disk;
    if (::geteuid() == 0) {
        disk = std::make_unique<TSmallDisk>(folder, "size=64k,mode=0755");
        // The constructor has made the folder even where the mount failed, so the way by
        // permission bits finds it there.
        if (!disk->Mounted) disk.reset();
    } else {
        fs::create_directory(folder);
    }
    fill();
    if (disk) {
        if (!disk->MakeReadOnly()) GTEST_SKIP() << "cannot remount read-only here: " << std::strerror(errno);
        run = Convert(dir.File("in.HIS"), folder + "/out.dbf");
    } else {
        // Reading and entering stay allowed for all, so the listing and the old files can still be
        // checked; only making, renaming and removing entries is refused.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        if (::geteuid() != 0) {
            run = Convert(dir.File("in.HIS"), folder + "/out.dbf");
        } else if (!ConvertAsNobody(dir.File("in.HIS"), folder + "/out.dbf", run)) {
            // Writing is given back before the test is left, since the temporary folder's contents
            // could not be removed otherwise.
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
            GTEST_SKIP() << "neither a read-only mount nor an ordinary user is to be had here";
        }
    }

    // The run ends before there is a temporary file, so the report holds the one message and no
    // gauge event, and an existing "Buffer.dump" keeps its old bytes.
    EXPECT_EQ(run.Outcome, TConversionOutcome::TemporaryNotCreated);
    EXPECT_EQ(run.Report.Events, std::vector<std::string>{"message: 檔案是唯讀的!!"});
    EXPECT_EQ(EntriesOf(folder), (std::vector<std::string>{"Buffer.dump", "out.dbf"}));
    EXPECT_EQ(testkit::ReadBytes(folder + "/out.dbf"), OldTable);
    EXPECT_EQ(testkit::ReadBytes(folder + "/Buffer.dump"), stale);
    if (!disk) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
}
#endif
