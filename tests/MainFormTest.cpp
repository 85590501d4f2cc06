// The form's steps as both faces run them, on a face that notes what it is
// asked to do (paint, show, set and hide the gauge, caption, options note,
// close) and with the dialogs answered by TAnsweringDialogs: what a click
// and the menu's commands convert, which dialogs they ask and which
// messages they show, what is on disk afterwards, stops and waits. How each
// face draws all this is in its own tests. The tables written with table
// options are his2dbf's with the same options, byte for byte.
#include "AnsweringDialogs.h"
#include "Arguments.h"
#include "Batch.h"
#include "DbfTable.h"
#include "base/ExitStatus.h"
#include "FileDialog.h"
#include "HisFile.h"
#include "MainForm.h"
#include "Messages.h"
#include "RecordSelection.h"
#include "RecordingFacts.h"
#include "ReferenceConversion.h"
#include "TestKit.h"
#include "WindowTexts.h"
#include "host/Host.h"
#include "host/Language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

using testkit::TAnsweringDialogs;
using window::TFileDialog;
using window::TMenuCommand;
using window::TTableOptions;
using Log = std::vector<std::string>;

namespace {

// The caption of every message box.
const std::string Title = "MainFormTest";
const std::string Caption = "無紙紀錄儀HIS轉DBF轉檔程式";

// The window as the steps see it. Events holds, in order among the message
// boxes, "paint", the gauge "shown" and "hidden" and each percentage it is
// set to, and "closed"; the captions and the options notes are kept apart.
class TNotingFace : public window::TFormFace {
public:
    explicit TNotingFace(Log& events) : Events(events) {}

    void PaintNow() override { Events.push_back("paint"); }
    void ShowGauge(bool visible) override {
        GaugeShown = visible;
        Events.push_back(visible ? "shown" : "hidden");
    }
    void SetGaugeProgress(int percent) override {
        Percent = percent;
        Events.push_back(std::to_string(percent));
    }
    void SetCaption(const std::string& caption) override { Captions.push_back(caption); }
    // A round of the window's events: what the user or another program
    // does while a run goes on.
    void ProcessPaintAndSystemEvents() override {
        if (EachRound) EachRound();
    }
    void CloseNow() override {
        Closed = true;
        Events.push_back("closed");
    }
    void ShowOptionsNote(const std::string& note) override { Notes.push_back(note); }

    Log& Events;
    bool GaugeShown = true;  // at 0, as the window opens
    int Percent = 0;
    Log Captions, Notes;
    bool Closed = false;
    std::function<void()> EachRound;
};

// The steps on that face, the dialogs answered.
struct TNotedForm {
    TNotedForm() { Steps.EventInterval = std::chrono::hours(1); }  // short runs have no rounds of events
    TNotedForm(const TNotedForm&) = delete;
    TNotedForm& operator=(const TNotedForm&) = delete;

    void Answer(std::initializer_list<std::optional<std::string>> answers) { Dialogs.Answers = answers; }
    // A click on the button; Events then holds what it did.
    void Click() {
        Events.clear();
        Steps.Click();
    }
    void Command(TMenuCommand command) { Steps.MenuCommand(command); }
    void Choose(const TTableOptions& options) {
        Dialogs.OptionAnswers = {options};
        Command(TMenuCommand::TableOptions);
    }
    // The window asked to close, as both faces handle it.
    void Close() {
        if (Steps.MayClose()) Face.CloseNow();
    }

    Log Events;
    TAnsweringDialogs Dialogs{[this](const char* box) { Events.push_back(box); }};
    TNotingFace Face{Events};
    window::TMainFormSteps Steps{Dialogs, Face, Title};
};

std::string Converted(const std::string& table) { return Title + " | 檔案 <" + table + "> 輸出完畢!!"; }

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// his2dbf itself, quiet, with `args`.
bool His2dbf(std::vector<std::string> args) {
    args.insert(args.begin(), "-q");
    const conversion::TResult<cli::TArguments> arguments = cli::ParseArguments(args);
    return arguments && cli::ConvertFiles(*arguments) == base::ExitConverted;
}

TTableOptions Options(const std::function<void(TTableOptions&)>& change) {
    TTableOptions options;
    change(options);
    return options;
}

struct TEnglishAfterwards {
    ~TEnglishAfterwards() { host::UseLanguage(""); }
};

}  // namespace

TEST(MainForm, ClickConvertsWithTheGaugeMoving) {
    struct Row {
        const char* Typed;
        const char* Table;
        bool TableExists;
    } const rows[] = {{"out.dbf", "out.dbf", false}, {"out", "out.dbf", false}, {"out.dbf", "out.dbf", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Typed + std::string(row.TableExists ? ", existing" : ""));
        TNotedForm form;
        testkit::TTempDir dir;
        const tools::TGeneratedHis his = testkit::SmallHis(3, 3);
        ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), his));
        if (row.TableExists) testkit::WriteBytes(dir.File(row.Table), testkit::OldTable());
        const std::string table = dir.File(row.Table);

        form.Answer({dir.File("in.HIS"), dir.File(row.Typed)});
        form.Click();
        ASSERT_EQ(form.Dialogs.Asked.size(), 2u);
        const testkit::TAsked& open = form.Dialogs.Asked[0];
        EXPECT_TRUE(open.Kind == TFileDialog::TKind::Open);
        EXPECT_EQ(open.Title, "Please Select the HIS File");
        EXPECT_EQ(open.Filter, "History File (*.HIS)|*.HIS;*.his");
        const testkit::TAsked& save = form.Dialogs.Asked[1];
        EXPECT_TRUE(save.Kind == TFileDialog::TKind::Save);
        EXPECT_EQ(save.Title, "Please Input the output DBF file name");
        EXPECT_EQ(save.Filter, "DBF File (*.dbf)|*.dbf");
        EXPECT_EQ(save.DefaultExt, "dbf");
        // The window painted once the dialogs are closed, then each whole
        // percentage once, the gauge back at 0 and hidden before the message.
        EXPECT_EQ(form.Events, Log({"paint", "shown", "33", "66", "100", "0", "hidden", "message"}));
        EXPECT_EQ(form.Dialogs.Messages, Log({Converted(table)}));
        EXPECT_TRUE(form.Dialogs.Errors.empty());
        EXPECT_EQ(testkit::ReadBytes(table), tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
        EXPECT_EQ(dir.Entries(), Log({"in.HIS", row.Table}));

        // The next click offers the names again and shows the gauge anew.
        form.Answer({dir.File("in.HIS"), table});
        form.Click();
        ASSERT_EQ(form.Dialogs.Asked.size(), 4u);
        EXPECT_EQ(form.Dialogs.Asked[2].Offered, dir.File("in.HIS"));
        EXPECT_EQ(form.Dialogs.Asked[3].Offered, table);
        EXPECT_EQ(form.Events, Log({"paint", "shown", "33", "66", "100", "0", "hidden", "message"}));
    }
}

TEST(MainForm, CancelledOrEmptyDialogTouchesNothing) {
    struct Row {
        const char* Name;
        bool AfterRun, CancelOpen, Empty;
    } const rows[] = {
        {"open cancelled, first click", false, true, false},
        {"open cancelled", true, true, false},
        {"save cancelled", true, false, false},
        {"open empty", true, true, true},  // the name offered is kept
        {"save empty", true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TNotedForm form;
        testkit::TTempDir dir;
        ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 5)));
        const std::string his = dir.File("in.HIS"), table = dir.File("out.dbf");
        if (row.AfterRun) {
            form.Answer({his, table});
            form.Click();
            ASSERT_EQ(form.Dialogs.Messages.size(), 1u);
        }
        const auto entries = dir.Entries();
        const auto bytes = testkit::ReadBytes(table);
        const auto changed = row.AfterRun ? std::filesystem::last_write_time(testkit::PathOf(table))
                                          : std::filesystem::file_time_type{};
        const std::size_t asked = form.Dialogs.Asked.size();

        const std::optional<std::string> ending = row.Empty ? std::optional<std::string>("") : std::nullopt;
        if (row.CancelOpen)
            form.Answer({ending, his});
        else
            form.Answer({his, ending});
        form.Click();

        ASSERT_EQ(form.Dialogs.Asked.size(), asked + (row.CancelOpen ? 1 : 2));
        if (row.AfterRun) {
            EXPECT_EQ(form.Dialogs.Asked[asked].Offered, his);
        }
        EXPECT_TRUE(form.Events.empty()) << "no paint, no gauge, no box";
        EXPECT_EQ(form.Dialogs.Messages.size(), row.AfterRun ? 1u : 0u);
        EXPECT_TRUE(form.Dialogs.Errors.empty());
        EXPECT_EQ(dir.Entries(), entries);
        EXPECT_EQ(testkit::ReadBytes(table), bytes);
        if (row.AfterRun) {
            EXPECT_TRUE(std::filesystem::last_write_time(testkit::PathOf(table)) == changed);
        }
    }
}

TEST(MainForm, ImpossibleStartReachesTheErrorDisplay) {
    struct Row {
        int Month, Hour;
        const char* Error;
    } const rows[] = {{0, 14, "Invalid argument to date encode."},
                      {10, 24, "Invalid argument to time encode."},
                      {13, 24, "Invalid argument to date encode."}};  // the date first
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Error);
        TNotedForm form;
        testkit::TTempDir dir;
        tools::TGeneratedHis bad = testkit::SmallHis(1, 3);
        bad.Month = row.Month;
        bad.Hour = row.Hour;
        ASSERT_TRUE(tools::WriteHisFile(dir.File("bad.HIS"), bad));
        ASSERT_TRUE(tools::WriteHisFile(dir.File("good.HIS"), testkit::SmallHis(1, 3)));

        form.Answer({dir.File("bad.HIS"), dir.File("out.dbf")});
        form.Click();
        // The gauge stays as it was.
        EXPECT_EQ(form.Events, Log({"paint", "error"}));
        EXPECT_EQ(form.Dialogs.Errors, Log({Title + " | " + row.Error}));
        EXPECT_TRUE(form.Face.GaugeShown);
        EXPECT_EQ(dir.Entries(), Log({"bad.HIS", "good.HIS"}));

        // The window carries on.
        form.Answer({dir.File("good.HIS"), dir.File("out.dbf")});
        form.Click();
        ASSERT_FALSE(form.Events.empty());
        EXPECT_EQ(form.Events.back(), "message");
        EXPECT_EQ(dir.Entries(), Log({"bad.HIS", "good.HIS", "out.dbf"}));
    }
}

// A stop by the window's own stop, or by a close, which then closes the
// window, leaves the table as it was and says nothing.
TEST(MainForm, StopDuringARunLeavesTheTableAsItWas) {
    enum class TStop { WhileWritten, BeforePutInPlace, ByAClose };
    const std::pair<TStop, const char*> rows[] = {
        {TStop::WhileWritten, "stopped while records are written"},
        {TStop::BeforePutInPlace, "stopped before the table is put in place"},
        {TStop::ByAClose, "the window closed while records are written"},
    };
    for (const auto& [stop, name] : rows) {
        SCOPED_TRACE(name);
        TNotedForm form;
        testkit::TTempDir dir;
        ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 300)));
        const std::vector<unsigned char> old =
            tools::ReferenceConversion(tools::BuildHisBytes(testkit::SmallHis(1, 1))).Bytes;
        testkit::WriteBytes(dir.File("out.dbf"), old);
        // While records are written the gauge shows; it is hidden once the
        // table is finished, before it is put in place.
        bool stopped = false;
        if (stop == TStop::ByAClose) {
            form.Steps.EventInterval = std::chrono::milliseconds(0);
            form.Face.EachRound = [&] {
                if (!form.Face.GaugeShown || stopped) return;
                stopped = true;
                form.Close();
                EXPECT_FALSE(form.Face.Closed) << "not while the run goes on";
            };
        } else {
            const bool atTheEnd = stop == TStop::BeforePutInPlace;
            form.Steps.StopSignalled = [&] { return stopped = form.Face.GaugeShown != atTheEnd; };
        }

        form.Answer({dir.File("in.HIS"), dir.File("out.dbf")});
        form.Click();
        EXPECT_TRUE(stopped);
        EXPECT_EQ(form.Face.Closed, stop == TStop::ByAClose);
        EXPECT_TRUE(form.Dialogs.Messages.empty());
        EXPECT_TRUE(form.Dialogs.Errors.empty());
        EXPECT_FALSE(form.Face.GaugeShown);
        EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), old);
        EXPECT_EQ(dir.Entries(), Log({"in.HIS", "out.dbf"}));
    }
}

// A run into a folder that another run is writing into (where the file
// system has no unnamed files) waits for it: the caption says so while it
// waits, and a close then ends the run cleanly and closes the window.
TEST(MainForm, WaitForAnotherRunShowsInTheCaption) {
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed while it waits" : "the other run finishes");
        TNotedForm form;
        testkit::TTempDir dir;
        const tools::TGeneratedHis his = testkit::SmallHis(2, 30);
        ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), his));
        const std::string table = dir.File("out.dbf");
        testkit::WriteBytes(table, testkit::OldTable());
        testkit::TNoUnnamedFiles named;
        testkit::TFolderHeld other(host::FolderOf(table));
        ASSERT_TRUE(other.Held());
        form.Steps.EventInterval = std::chrono::milliseconds(0);

        const std::string waiting = conversion::WaitingMessage(host::FolderOf(table)) + " - " + Caption;
        // The user, or the other run, as the window handles its events.
        bool done = false;
        form.Face.EachRound = [&] {
            if (done || form.Face.Captions.empty() || form.Face.Captions.back() != waiting) return;
            done = true;
            if (closed)
                form.Close();
            else
                other.Release();
        };
        form.Answer({dir.File("in.HIS"), table});
        form.Click();

        EXPECT_FALSE(other.RanOut()) << "the run went on only once the other was gone";
        EXPECT_EQ(form.Face.Captions, Log({waiting, Caption}));
        EXPECT_TRUE(form.Dialogs.Errors.empty());
        EXPECT_EQ(form.Face.Closed, closed);
        if (closed) {
            EXPECT_TRUE(form.Dialogs.Messages.empty());
            EXPECT_EQ(testkit::ReadBytes(table), testkit::OldTable());
            // The other run's "Buffer.dump" is its own still.
            EXPECT_EQ(dir.Entries(), Log({"Buffer.dump", "in.HIS", "out.dbf"}));
        } else {
            EXPECT_EQ(form.Dialogs.Messages, Log({Converted(table)}));
            EXPECT_EQ(testkit::ReadBytes(table), tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
            EXPECT_EQ(dir.Entries(), Log({"in.HIS", "out.dbf"}));
        }
    }
}

// A history file given from outside (the command line, a drop) goes on with
// the save dialog, and the open dialog offers it on the next click.
TEST(MainForm, HistoryFileFromOutsideGoesToTheSaveDialog) {
    TNotedForm form;
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
    form.Answer({dir.File("out.dbf")});
    form.Steps.ClickWith(dir.File("in.HIS"));
    ASSERT_EQ(form.Dialogs.Asked.size(), 1u);
    EXPECT_TRUE(form.Dialogs.Asked[0].Kind == TFileDialog::TKind::Save);
    ASSERT_FALSE(form.Events.empty());
    EXPECT_EQ(form.Events.back(), "message");
    EXPECT_EQ(dir.Entries(), Log({"in.HIS", "out.dbf"}));
    form.Click();
    ASSERT_EQ(form.Dialogs.Asked.size(), 2u);
    EXPECT_EQ(form.Dialogs.Asked[1].Offered, dir.File("in.HIS"));
}

// One that cannot be converted is said so before any dialog, with the
// cause; nothing is written, and the window takes the next click.
TEST(MainForm, UnconvertibleHistoryFileFromOutsideAsksNothing) {
    struct Row {
        const char* Name;
        std::vector<unsigned char> Bytes;
        const char* Cause;
    } const rows[] = {
        {"missing.HIS", {}, ""},
        {"notes.HIS", {'h', 'e', 'l', 'l', 'o'}, "shorter than its 32-byte header"},
        {"folder.HIS", {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TNotedForm form;
        testkit::TTempDir dir;
        const std::string path = dir.File(row.Name);
        if (std::string(row.Name) == "folder.HIS") std::filesystem::create_directory(testkit::PathOf(path));
        if (!row.Bytes.empty()) testkit::WriteBytes(path, row.Bytes);
        const Log before = dir.Entries();
        form.Answer({dir.File("out.dbf")});
        form.Steps.ClickWith(path);
        EXPECT_TRUE(form.Dialogs.Asked.empty());
        ASSERT_EQ(form.Dialogs.Messages.size(), 1u);
        const std::string& message = form.Dialogs.Messages[0];
        EXPECT_TRUE(StartsWith(message, Title + " | History file <" + path + "> cannot be converted: ")) << message;
        EXPECT_NE(message.find(row.Cause), std::string::npos) << message;
        EXPECT_TRUE(form.Dialogs.Errors.empty());
        EXPECT_EQ(dir.Entries(), before);
        // The next click starts from the open dialog, which does not offer
        // the refused name.
        form.Answer({std::nullopt});
        form.Click();
        ASSERT_EQ(form.Dialogs.Asked.size(), 1u);
        EXPECT_TRUE(form.Dialogs.Asked[0].Kind == TFileDialog::TKind::Open);
        EXPECT_EQ(form.Dialogs.Asked[0].Offered, "");
    }
}

// A recording without records gets a table without them, and the click
// says so below its fixed text.
TEST(MainForm, AnEmptyRecordingIsSaidBelowTheFixedText) {
    TNotedForm form;
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("empty.HIS"), testkit::SmallHis(2, 0)));
    form.Answer({dir.File("empty.HIS"), dir.File("empty.dbf")});
    form.Click();
    EXPECT_EQ(form.Dialogs.Messages, Log({Converted(dir.File("empty.dbf")) + "\n<" + dir.File("empty.HIS") +
                                          "> holds no records; the table has none."}));
}

// What the window adds to the recorder's texts speaks the user's language;
// the recorder's texts stay as they are.
TEST(MainForm, MessagesInTheUsersLanguage) {
    const TEnglishAfterwards english;
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
    const std::string missing = dir.File("missing.HIS");
    const struct {
        const char* Language;
        std::string Cause;
    } rows[] = {
        {"", "History file <" + missing + "> cannot be converted: No such file or directory."},
        {"zh_TW", "歷史檔 <" + missing + "> 無法轉換：找不到檔案或資料夾。"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Language);
        if (*row.Language && !testkit::HasLocale("zh_TW.UTF-8"))
            GTEST_SKIP() << "no zh_TW.UTF-8 locale (scripts/install-deps makes it)";
        ASSERT_TRUE(host::UseLanguage(row.Language));
        TNotedForm form;
        form.Answer({missing, dir.File("out.dbf"), dir.File("in.HIS"), dir.File("out.dbf")});
        form.Click();
        form.Click();
        EXPECT_EQ(form.Dialogs.Messages, Log({Title + " | " + row.Cause, Converted(dir.File("out.dbf"))}));
    }
}

// The save dialog offers CSV text and workbooks in the user's language; the
// recorder's own dialog, its title and its filter, stays as it is.
TEST(MainForm, SaveDialogsFiltersInTheUsersLanguage) {
    const TEnglishAfterwards english;
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
    const struct {
        const char* Language;
        conversion::TTableFormat Format;
        const char* Filter;
    } rows[] = {
        {"", conversion::TTableFormat::Dbf, "DBF File (*.dbf)|*.dbf"},
        {"", conversion::TTableFormat::Csv, "CSV File (*.csv)|*.csv"},
        {"", conversion::TTableFormat::Xlsx, "Workbook File (*.xlsx)|*.xlsx"},
        {"zh_TW", conversion::TTableFormat::Dbf, "DBF File (*.dbf)|*.dbf"},
        {"zh_TW", conversion::TTableFormat::Csv, "CSV 檔案 (*.csv)|*.csv"},
        {"zh_TW", conversion::TTableFormat::Xlsx, "活頁簿檔案 (*.xlsx)|*.xlsx"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.Language) + " " + row.Filter);
        if (*row.Language && !testkit::HasLocale("zh_TW.UTF-8"))
            GTEST_SKIP() << "no zh_TW.UTF-8 locale (scripts/install-deps makes it)";
        ASSERT_TRUE(host::UseLanguage(row.Language));
        TNotedForm form;
        form.Choose(Options([&](TTableOptions& o) { o.Format = row.Format; }));
        form.Answer({dir.File("in.HIS")});
        form.Click();
        ASSERT_EQ(form.Dialogs.Asked.size(), 2u);
        EXPECT_EQ(form.Dialogs.Asked[1].Title, "Please Input the output DBF file name");
        EXPECT_EQ(form.Dialogs.Asked[1].Filter, row.Filter);
    }
}

// Each bad value is refused in the dialog in the command line's words,
// naming its field; cancelled then, nothing changes.
TEST(MainFormAdditions, ABadValueIsRefusedNamingItsField) {
    const struct {
        const char* Name;
        TTableOptions Options;
        window::TOptionField Field;
        const char* Message;
    } rows[] = {
        {"from", Options([](TTableOptions& o) { o.From = "yesterday"; }), window::TOptionField::From,
         "From: \"yesterday\" is not a time like \"2024/03/18 08:00:00\" (YYYY/MM/DD hh:mm:ss)"},
        {"to", Options([](TTableOptions& o) { o.To = "2004/02/30 00:00:00"; }), window::TOptionField::To,
         "To: \"2004/02/30 00:00:00\" is not a time like \"2024/03/18 08:00:00\" (YYYY/MM/DD hh:mm:ss)"},
        {"no channel", Options([](TTableOptions& o) { o.Channels.fill(false); }), window::TOptionField::Channels,
         "Channels: choose at least one channel"},
        {"every",
         Options([](TTableOptions& o) {
             o.Every = TTableOptions::TEvery::Typed;
             o.TypedEvery = "1d";
         }),
         window::TOptionField::Every,
         "One record per: \"1d\" is not a whole number of s, min or h from 1s to 24h, like \"10s\", \"1min\" or \"1h\""},
        {"split",
         Options([](TTableOptions& o) {
             o.Split = TTableOptions::TSplit::Typed;
             o.TypedSplit = "0";
         }),
         window::TOptionField::SplitRows, "N: \"0\" is not a whole number of records from 1 to 4294967295"},
        {"separator",
         Options([](TTableOptions& o) {
             o.Format = conversion::TTableFormat::Csv;
             o.Separator = "\"";
         }),
         window::TOptionField::Separator,
         "Separator: \"\"\" is not one ASCII character other than a quote (\"\\t\" or \"tab\" for a tab)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TNotedForm form;
        form.Choose(row.Options);
        ASSERT_EQ(form.Dialogs.Refusals.size(), 1u);
        EXPECT_TRUE(form.Dialogs.Refusals[0].Field == row.Field);
        EXPECT_EQ(form.Dialogs.Refusals[0].Message, row.Message);
        EXPECT_TRUE(form.Steps.Options() == TTableOptions{});
        EXPECT_TRUE(form.Steps.Shape().IsPlain());
        EXPECT_TRUE(form.Face.Notes.empty());
    }
}

// A refusal names its field by the label beside it, in the user's language.
TEST(MainFormAdditions, ARefusalNamesItsFieldByItsLabel) {
    const TEnglishAfterwards english;
    const struct {
        const char* Language;
        TTableOptions Options;
        const char* Start;
    } rows[] = {
        {"", Options([](TTableOptions& o) { o.From = "soon"; }), "From: "},
        {"", Options([](TTableOptions& o) { o.Split = TTableOptions::TSplit::Typed; }), "N: "},
        {"zh_TW", Options([](TTableOptions& o) { o.To = "soon"; }), "迄："},
        {"zh_TW", Options([](TTableOptions& o) { o.Split = TTableOptions::TSplit::Typed; }), "N："},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.Language) + " " + row.Start);
        if (*row.Language && !testkit::HasLocale("zh_TW.UTF-8"))
            GTEST_SKIP() << "no zh_TW.UTF-8 locale (scripts/install-deps makes it)";
        ASSERT_TRUE(host::UseLanguage(row.Language));
        const auto shaped = window::ShapeOf(row.Options);
        ASSERT_FALSE(shaped);
        EXPECT_TRUE(StartsWith(shaped.Fault().Message, row.Start)) << shaped.Fault().Message;
    }
}

// A label's access key, and the label as shown without it.
TEST(MainFormAdditions, AccessKeysOfLabels) {
    const struct {
        const char* Label;
        char Key;
        const char* Shown;
    } rows[] = {
        {"&Table options…", 'T', "Table options…"},
        {"1&0 min", '0', "10 min"},
        {"資料表選項(&T)…", 'T', "資料表選項…"},
        {"起(&f)：", 'F', "起："},
        {"R&&D", 0, "R&D"},
        {"R&&D &notes", 'N', "R&D notes"},
        {"(&&)", 0, "(&)"},
        {"plain", 0, "plain"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(window::AccessKeyOf(row.Label), row.Key) << row.Label;
        EXPECT_EQ(window::WithoutAccessKey(row.Label), row.Shown) << row.Label;
    }
}

// Every menu item and every label of a control in the dialogs of the
// additions has an access key, unique in its menu or dialog, in either
// language.
TEST(MainFormAdditions, LabelsHaveUniqueAccessKeys) {
    const TEnglishAfterwards english;
    for (const char* language : {"", "zh_TW"}) {
        SCOPED_TRACE(*language ? language : "English");
        if (*language && !testkit::HasLocale("zh_TW.UTF-8"))
            GTEST_SKIP() << "no zh_TW.UTF-8 locale (scripts/install-deps makes it)";
        ASSERT_TRUE(host::UseLanguage(language));
        Log menu;
        for (const window::TMenuItem& item : window::MenuItems()) menu.push_back(item.Text);
        const window::TTableOptionsTexts texts = window::TableOptionsTexts();
        Log options = {texts.From, texts.To, texts.Channels, texts.Aggregate, texts.Separator,
                       texts.DecimalComma, texts.IsoTime, texts.PortableNames, texts.OneTable, texts.Defaults};
        for (const auto* choices : {&texts.EveryChoices, &texts.SplitChoices, &texts.Formats})
            options.insert(options.end(), choices->begin(), choices->end());
        Log look = {window::SaveChartButton(), window::ConvertButton(), window::CloseButton()};
        for (const Log* labels : {&menu, &options, &look}) {
            std::string keys;
            for (const std::string& label : *labels) {
                const char key = window::AccessKeyOf(label);
                EXPECT_NE(key, 0) << label;
                EXPECT_EQ(keys.find(key), std::string::npos) << label << " takes a key taken before";
                keys += key;
            }
        }
    }
}

// The window's table is his2dbf's with the same options, byte for byte; the
// strip says which options hold before the click and again after it, the
// run's progress there meanwhile; the message names them.
TEST(MainFormAdditions, TablesAreHis2dbfsWithTheSameOptions) {
    const struct {
        TTableOptions Options;
        Log His2dbf;
        const char* Applied;
        const char* Table;
        Log Written;
    } rows[] = {
        {Options([](TTableOptions& o) {
             o.Every = TTableOptions::TEvery::Minute;
             o.Aggregate = conversion::TAggregate::Max;
         }),
         {"--every", "1min", "--agg", "max"}, "one record per 1min (maximum)", "out.dbf", {"out.dbf"}},
        {Options([](TTableOptions& o) {
             o.Every = TTableOptions::TEvery::Minute;
             o.Aggregate = conversion::TAggregate::Max;
             o.IsoTime = true;
         }),
         {"--every", "1min", "--agg", "max", "--iso-time"}, "one record per 1min (maximum), ISO times", "out.dbf",
         {"out.dbf"}},
        {Options([](TTableOptions& o) {
             o.From = "2004/10/20 14:06:00";
             o.To = "2004-10-20T14:08:30";
             o.Channels = {true, false, true, true, false, false, false, false, false, false, false, false};
             o.IsoTime = true;
             o.PortableNames = true;
         }),
         {"--from", "2004/10/20 14:06:00", "--to", "2004/10/20 14:08:30", "--channels", "1,3-4", "--iso-time", "--names",
          "portable"},
         "from 2004/10/20 14:06:00 to 2004/10/20 14:08:30, channels 1,3,4, ISO times, portable field names", "out.dbf",
         {"out.dbf"}},
        {Options([](TTableOptions& o) {
             o.Format = conversion::TTableFormat::Csv;
             o.DecimalComma = true;
             o.Separator = ";";
             o.Every = TTableOptions::TEvery::Typed;
             o.TypedEvery = "90s";
             o.Aggregate = conversion::TAggregate::First;
         }),
         {"--format", "csv", "--decimal-comma", "--every", "90s", "--agg", "first"},
         "one record per 90s (first), CSV text with \";\" and decimal commas", "out", {"out.csv"}},
        {Options([](TTableOptions& o) {
             o.Format = conversion::TTableFormat::Csv;
             o.Separator = "tab";
         }),
         {"--format", "csv", "--delimiter", "tab"}, "CSV text with tabs", "out.csv", {"out.csv"}},
        {Options([](TTableOptions& o) { o.Format = conversion::TTableFormat::Xlsx; }),
         {"--format", "xlsx"}, "a workbook", "out", {"out.xlsx"}},
        {Options([](TTableOptions& o) {
             o.Split = TTableOptions::TSplit::Typed;
             o.TypedSplit = "100";
         }),
         {"--split-rows", "100"}, "at most 100 records per table", "out.dbf",
         {"out-1.dbf", "out-2.dbf", "out-3.dbf", "out-4.dbf"}},
    };
    const std::string filters[] = {"DBF File (*.dbf)|*.dbf", "CSV File (*.csv)|*.csv", "Workbook File (*.xlsx)|*.xlsx"};
    const std::string extensions[] = {"dbf", "csv", "xlsx"};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Applied);
        TNotedForm form;
        testkit::TTempDir dir;
        ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(4, 350)));
        std::filesystem::create_directory(dir.Path / "mine");
        std::filesystem::create_directory(dir.Path / "his2dbf");

        form.Choose(row.Options);
        EXPECT_TRUE(form.Dialogs.Refusals.empty());
        const std::string line = std::string("Table options: ") + row.Applied;
        EXPECT_EQ(form.Face.Notes, Log({line}));

        form.Answer({dir.File("in.HIS"), dir.File("mine/" + std::string(row.Table))});
        form.Click();
        const testkit::TAsked& save = form.Dialogs.Asked.back();
        EXPECT_EQ(save.Filter, filters[int(row.Options.Format)]);
        EXPECT_EQ(save.DefaultExt, extensions[int(row.Options.Format)]);
        ASSERT_EQ(form.Dialogs.Messages.size(), 1u);
        EXPECT_NE(form.Dialogs.Messages[0].find(line), std::string::npos) << form.Dialogs.Messages[0];
        EXPECT_TRUE(form.Dialogs.Errors.empty());
        EXPECT_EQ(form.Face.Notes, Log({line, "", line}));

        Log args = row.His2dbf;
        args.push_back(dir.File("in.HIS"));
        args.push_back(dir.File("his2dbf/" + (row.Written.size() > 1 ? std::string(row.Table) : row.Written[0])));
        ASSERT_TRUE(His2dbf(args));
        EXPECT_EQ(testkit::TTempDir::EntriesOf(dir.Path / "mine"), row.Written);
        EXPECT_EQ(testkit::TTempDir::EntriesOf(dir.Path / "his2dbf"), row.Written);
        for (const std::string& name : row.Written)
            EXPECT_TRUE(testkit::ReadBytes(dir.File("mine/" + name)) == testkit::ReadBytes(dir.File("his2dbf/" + name)))
                << name;
    }
}

// With the defaults again, the click is the recorder's: its dialog, its
// table, its message, and nothing in the strip.
TEST(MainFormAdditions, TheDefaultsGiveTheRecordersTableAgain) {
    TNotedForm form;
    testkit::TTempDir dir;
    const tools::TGeneratedHis his = testkit::SmallHis(2, 30);
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), his));
    form.Choose(Options([](TTableOptions& o) { o.Format = conversion::TTableFormat::Csv; }));
    ASSERT_EQ(form.Face.Notes.size(), 1u);
    EXPECT_FALSE(form.Face.Notes.back().empty());
    form.Answer({dir.File("in.HIS"), dir.File("out")});
    form.Click();
    EXPECT_TRUE(std::filesystem::exists(testkit::PathOf(dir.File("out.csv"))));
    form.Choose(TTableOptions{});
    EXPECT_EQ(form.Face.Notes.back(), "");
    EXPECT_TRUE(form.Steps.Shape().IsPlain());

    // The name given for the CSV text is offered for the table.
    form.Answer({dir.File("in.HIS")});
    form.Click();
    EXPECT_EQ(form.Dialogs.Asked.back().Offered, dir.File("out.dbf"));
    form.Dialogs.Messages.clear();
    const std::size_t notes = form.Face.Notes.size();
    form.Answer({dir.File("in.HIS"), dir.File("out")});
    form.Click();
    EXPECT_EQ(form.Dialogs.Asked.back().Filter, "DBF File (*.dbf)|*.dbf");
    EXPECT_EQ(form.Dialogs.Messages, Log({Converted(dir.File("out.dbf"))}));
    EXPECT_EQ(testkit::ReadBytes(dir.File("out.dbf")), tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
    EXPECT_EQ(form.Face.Notes.size(), notes) << "the strip left empty";
}

// With CSV chosen, a name for a dBase table is refused as his2dbf refuses
// it; a part that is not a table is left alone.
TEST(MainFormAdditions, TheCommandLinesGuardsHold) {
    TNotedForm form;
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 250)));
    form.Choose(Options([](TTableOptions& o) { o.Format = conversion::TTableFormat::Csv; }));
    form.Answer({dir.File("in.HIS"), dir.File("out.dbf")});
    form.Click();
    EXPECT_EQ(form.Dialogs.Messages,
              Log({Title + " | The table <" + dir.File("out.dbf") +
                   "> is named as a dBase table, but the table options write CSV text; name it <" + dir.File("out.csv") +
                   ">, or choose a dBase table in \"Table options…\"."}));
    EXPECT_EQ(dir.Entries(), Log({"in.HIS"}));

    form.Choose(Options([](TTableOptions& o) {
        o.Split = TTableOptions::TSplit::Typed;
        o.TypedSplit = "100";
    }));
    testkit::WriteBytes(dir.File("out-2.dbf"), {'m', 'i', 'n', 'e'});
    form.Answer({dir.File("in.HIS"), dir.File("out.dbf")});
    form.Click();
    EXPECT_EQ(form.Dialogs.Messages.back(), Title + " | <" + dir.File("out-2.dbf") +
                                                "> is there and is not a dBase table; it is left as it is (name another table)");
    EXPECT_EQ(dir.Entries(), Log({"in.HIS", "out-2.dbf"}));
    EXPECT_EQ(testkit::ReadBytes(dir.File("out-2.dbf")), std::vector<unsigned char>({'m', 'i', 'n', 'e'}));
}

// A table longer than a spreadsheet shows gets a second message after the
// first, once; one that fits, or parts that do, get none.
TEST(MainFormAdditions, ATableLongerThanASpreadsheetGetsAWarning) {
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 1'048'576)));
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "parts a spreadsheet shows" : "the recorder's table");
        TNotedForm form;
        if (split) form.Choose(Options([](TTableOptions& o) { o.Split = TTableOptions::TSplit::Spreadsheet; }));
        form.Answer({dir.File("in.HIS"), dir.File("out.dbf")});
        form.Click();
        EXPECT_EQ(std::count(form.Events.begin(), form.Events.end(), "message"), split ? 1 : 2);
        if (split) {
            EXPECT_TRUE(std::filesystem::exists(testkit::PathOf(dir.File("out-2.dbf"))));
            continue;
        }
        ASSERT_EQ(form.Dialogs.Messages.size(), 2u);
        EXPECT_EQ(form.Dialogs.Messages[0], Converted(dir.File("out.dbf")));
        EXPECT_EQ(form.Dialogs.Messages[1],
                  Title + " | The table <" + dir.File("out.dbf") +
                      "> holds 1,048,576 records. Spreadsheets show only the first 1,048,575 rows of a table and drop "
                      "the rest without a word. \"Table options…\" can make it fit: one record per minute (or another "
                      "time), or tables of at most 1,048,575 records.");
    }
}

// Several files go into one folder under their own names, as with his2dbf
// -o DIR: two of one name are refused, a failure is named with its cause,
// and one message ends it all.
TEST(MainFormAdditions, SeveralFilesGoIntoOneFolder) {
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped on the window" : "from the menu");
        TNotedForm form;
        testkit::TTempDir dir;
        for (const char* folder : {"a", "b", "out"}) std::filesystem::create_directory(dir.Path / folder);
        const tools::TGeneratedHis one = testkit::SmallHis(2, 40, 1), two = testkit::SmallHis(3, 60, 2);
        ASSERT_TRUE(tools::WriteHisFile(dir.File("a/one.HIS"), one));
        ASSERT_TRUE(tools::WriteHisFile(dir.File("a/two.HIS"), two));
        ASSERT_TRUE(tools::WriteHisFile(dir.File("b/one.HIS"), two));
        const Log files = {dir.File("a/one.HIS"), dir.File("a/missing.HIS"), dir.File("a/two.HIS"), dir.File("b/one.HIS")};
        form.Dialogs.Answers = {dir.File("out")};
        if (dropped) {
            form.Steps.ClickWithFiles({files[0], dir.File("a/notes.txt"), files[1], files[2], files[3]});
        } else {
            form.Dialogs.SeveralAnswers = {files};
            form.Command(TMenuCommand::ConvertSeveral);
            ASSERT_EQ(form.Dialogs.Asked.size(), 1u);
            EXPECT_EQ(form.Dialogs.Asked[0].Title, "Please Select the History Files");
            EXPECT_EQ(form.Dialogs.Asked[0].Filter, "History File (*.HIS)|*.HIS;*.his");
        }
        EXPECT_EQ(form.Dialogs.FoldersAsked.size(), 1u);
        Log messages = {Title + " | 2 of 4 history files converted.\n2 failed:\n" + "History file <" + files[1] +
                        "> cannot be converted: No such file or directory.\n<" + files[3] + ">: not converted: <" +
                        files[0] + "> has the same table <" + testkit::Utf8Of(dir.Path / "out" / "one.dbf") +
                        ">; convert it into another folder"};
        if (dropped) messages.push_back(Title + " | Left out: 1 dropped file is not a history file (.HIS):\nnotes.txt");
        EXPECT_EQ(form.Dialogs.Messages, messages);
        EXPECT_EQ(testkit::TTempDir::EntriesOf(dir.Path / "out"), Log({"one.dbf", "two.dbf"}));
        EXPECT_EQ(testkit::ReadBytes(dir.File("out/one.dbf")), tools::ReferenceConversion(tools::BuildHisBytes(one)).Bytes);
        EXPECT_EQ(testkit::ReadBytes(dir.File("out/two.dbf")), tools::ReferenceConversion(tools::BuildHisBytes(two)).Bytes);
        EXPECT_FALSE(form.Face.GaugeShown);
        EXPECT_EQ(form.Face.Percent, 0);
    }
}

// Dropped files that are not history files are named, after what became
// of the history files dropped with them, or alone when nothing else was
// dropped; never once a close has ended the run and the window.
TEST(MainFormAdditions, DroppedFilesLeftOutAreNamed) {
    const std::string alone = " | Nothing converted: ";
    const std::string leftOut = " | Left out: ";
    const struct {
        const char* Name;
        Log Dropped;
        std::optional<std::string> Table;  // the save dialog's answer, if it is asked
        bool Closed;
        Log Messages;  // after the title, but for the table's
    } rows[] = {
        {"one other file", {"notes.txt"}, std::nullopt, false,
         {alone + "1 dropped file is not a history file (.HIS):\nnotes.txt"}},
        {"twelve other files",
         {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt", "6.txt", "7.txt", "8.txt", "9.txt", "10.txt", "b.csv", "c.dbf"},
         std::nullopt, false,
         {alone + "12 dropped files are not history files (.HIS):\n1.txt\n2.txt\n3.txt\n4.txt\n5.txt\n6.txt\n7.txt\n"
                  "8.txt\n9.txt\n10.txt\nand 2 more"}},
        {"a history file among them", {"a.txt", "in.HIS", "b.csv"}, "in.dbf", false,
         {"table", leftOut + "2 dropped files are not history files (.HIS):\na.txt\nb.csv"}},
        {"the table not named", {"in.HIS", "a.txt"}, "", false,
         {leftOut + "1 dropped file is not a history file (.HIS):\na.txt"}},
        {"the window closed during the run", {"in.HIS", "a.txt"}, "in.dbf", true, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TNotedForm form;
        testkit::TTempDir dir;
        ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 300)));
        Log paths;
        for (const std::string& name : row.Dropped) paths.push_back(dir.File(name));
        if (row.Table && !row.Table->empty()) form.Answer({dir.File(*row.Table)});
        if (row.Closed) {
            form.Steps.EventInterval = std::chrono::milliseconds(0);
            form.Face.EachRound = [&] {
                if (form.Face.GaugeShown) form.Close();
            };
        }
        form.Steps.ClickWithFiles(paths);
        Log expected;
        for (const std::string& message : row.Messages)
            expected.push_back(message == "table" ? Converted(dir.File("in.dbf")) : Title + message);
        EXPECT_EQ(form.Dialogs.Messages, expected);
        EXPECT_TRUE(form.Dialogs.Errors.empty());
        EXPECT_EQ(form.Face.Closed, row.Closed);
        EXPECT_EQ(form.Dialogs.Asked.size(), row.Table ? 1u : 0u) << "the save dialog for the history file alone";
    }
}

// An unticked channel box leaves that channel out of the click's table and
// of every file's; a file without a ticked channel keeps the others, and
// one that has none of the ticked channels is refused by name.
TEST(MainFormAdditions, TheChannelBoxesLeaveOutTheUntickedChannels) {
    TNotedForm form;
    testkit::TTempDir dir;
    std::filesystem::create_directory(dir.Path / "out");
    const std::string four = dir.File("four.HIS"), two = dir.File("two.HIS");
    ASSERT_TRUE(tools::WriteHisFile(four, testkit::SmallHis(4, 30, 1)));
    ASSERT_TRUE(tools::WriteHisFile(two, testkit::SmallHis(2, 30, 2)));
    form.Choose(Options([](TTableOptions& o) { o.Channels[1] = false; }));
    ASSERT_TRUE(His2dbf({"--channels", "1,3,4", four, dir.File("four.dbf")}));
    ASSERT_TRUE(His2dbf({"--channels", "1", two, dir.File("two.dbf")}));
    form.Answer({four, dir.File("mine.dbf")});
    form.Click();
    ASSERT_EQ(form.Dialogs.Messages.size(), 1u);
    EXPECT_TRUE(StartsWith(form.Dialogs.Messages[0], Converted(dir.File("mine.dbf")))) << form.Dialogs.Messages[0];
    EXPECT_EQ(testkit::ReadBytes(dir.File("mine.dbf")), testkit::ReadBytes(dir.File("four.dbf")));

    form.Dialogs.Messages.clear();
    form.Dialogs.SeveralAnswers = {Log{four, two}};
    form.Dialogs.Answers = {dir.File("out")};
    form.Command(TMenuCommand::ConvertSeveral);
    ASSERT_EQ(form.Dialogs.Messages.size(), 1u);
    EXPECT_TRUE(StartsWith(form.Dialogs.Messages[0], Title + " | 2 of 2 history files converted."))
        << form.Dialogs.Messages[0];
    EXPECT_EQ(testkit::ReadBytes(dir.File("out/four.dbf")), testkit::ReadBytes(dir.File("four.dbf")));
    EXPECT_EQ(testkit::ReadBytes(dir.File("out/two.dbf")), testkit::ReadBytes(dir.File("two.dbf")));

    form.Choose(Options([](TTableOptions& o) {
        o.Channels.fill(false);
        o.Channels[8] = true;
    }));
    form.Dialogs.Asked.clear();
    form.Answer({four, dir.File("none.dbf")});
    form.Click();
    EXPECT_EQ(form.Dialogs.Messages.back(), Title + " | History file <" + four +
                                                "> cannot be converted: it has none of the channels chosen (its "
                                                "channels are 1-4).");
    EXPECT_EQ(form.Dialogs.Asked.size(), 1u) << "before the table is named";
    EXPECT_FALSE(std::filesystem::exists(testkit::PathOf(dir.File("none.dbf"))));
}

// With "one table from all", the table's save dialog (the format's) takes
// the folder dialog's place, the table is his2dbf --merge's with the same
// options, and the end message tells the notes of the join.
TEST(MainFormAdditions, SeveralFilesMakeOneTableFromAll) {
    const auto oneTable = [](TTableOptions& o) { o.OneTable = true; };
    const struct {
        const char* Name;
        TTableOptions Options;
        Log His2dbf;
        bool Dropped;
        const char* Filter;
        const char* Table;
    } rows[] = {
        {"the recorder's table", Options(oneTable), {}, false, "DBF File (*.dbf)|*.dbf", "all.dbf"},
        {"dropped on the window", Options(oneTable), {}, true, "DBF File (*.dbf)|*.dbf", "all.dbf"},
        {"CSV text, one record per minute",
         Options([&](TTableOptions& o) {
             oneTable(o);
             o.Format = conversion::TTableFormat::Csv;
             o.Every = TTableOptions::TEvery::Minute;
         }),
         {"--format", "csv", "--every", "1min"}, false, "CSV File (*.csv)|*.csv", "all.csv"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TNotedForm form;
        testkit::TTempDir dir;
        tools::TGeneratedHis early = testkit::SmallHis(2, 300, 1), late = testkit::SmallHis(2, 200, 2);
        late.Hour = early.Hour + 1;
        late.Channels[0].Low = early.Channels[0].Low + 1;
        late.Channels[0].High = early.Channels[0].High;
        late.Channels[1].Low = early.Channels[1].Low;
        late.Channels[1].High = early.Channels[1].High;
        const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS"), written = dir.File(row.Table);
        ASSERT_TRUE(tools::WriteHisFile(a, early));
        ASSERT_TRUE(tools::WriteHisFile(b, late));
        Log args = row.His2dbf;
        args.insert(args.end(), {"--merge", dir.File("expected"), b, a});
        ASSERT_TRUE(His2dbf(args));
        form.Choose(row.Options);
        form.Dialogs.Answers = {written};
        if (row.Dropped) {
            form.Steps.ClickWithFiles({b, a});
        } else {
            form.Dialogs.SeveralAnswers = {Log{b, a}};
            form.Command(TMenuCommand::ConvertSeveral);
        }
        EXPECT_TRUE(form.Dialogs.FoldersAsked.empty());
        ASSERT_FALSE(form.Dialogs.Asked.empty());
        const testkit::TAsked& save = form.Dialogs.Asked.back();
        EXPECT_TRUE(save.Kind == TFileDialog::TKind::Save);
        EXPECT_EQ(save.Filter, row.Filter);
        EXPECT_EQ(testkit::ReadBytes(written), testkit::ReadBytes(dir.File("expected")));
        EXPECT_EQ(dir.Entries(), Log({"a.HIS", row.Table, "b.HIS", "expected"}));
        EXPECT_TRUE(form.Dialogs.Errors.empty());
        ASSERT_EQ(form.Dialogs.Messages.size(), 1u);
        const std::string& message = form.Dialogs.Messages[0];
        Log lines;
        for (std::size_t start = 0;;) {
            const std::size_t end = message.find('\n', start);
            lines.push_back(message.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        ASSERT_EQ(lines.size(), 5u) << message;
        EXPECT_EQ(lines[0], Title + " | " + conversion::ConvertedMessage(written));
        EXPECT_TRUE(StartsWith(lines[1], "no records between ")) << lines[1];
        EXPECT_TRUE(StartsWith(lines[2], "channel 1 changes its scale ")) << lines[2];
        // The options applied, "one table from several files" first.
        EXPECT_TRUE(StartsWith(lines[4], "Table options: one table from several files")) << message;
        EXPECT_FALSE(form.Face.GaugeShown);
    }
}

// Files that do not fit together make no table: the message names the file
// and why, and nothing is written.
TEST(MainFormAdditions, OneTableFromFilesThatDoNotFitIsNotWritten) {
    TNotedForm form;
    testkit::TTempDir dir;
    const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS");
    ASSERT_TRUE(tools::WriteHisFile(a, testkit::SmallHis(2, 100, 1)));
    ASSERT_TRUE(tools::WriteHisFile(b, testkit::SmallHis(3, 100, 2)));
    form.Choose(Options([](TTableOptions& o) { o.OneTable = true; }));
    form.Dialogs.SeveralAnswers = {Log{a, b}};
    form.Dialogs.Answers = {dir.File("all.dbf")};
    form.Command(TMenuCommand::ConvertSeveral);
    ASSERT_EQ(form.Dialogs.Messages.size(), 1u);
    EXPECT_NE(form.Dialogs.Messages[0].find("<" + b + ">"), std::string::npos) << form.Dialogs.Messages[0];
    // Said before the table is named.
    for (const testkit::TAsked& asked : form.Dialogs.Asked) EXPECT_TRUE(asked.Kind != TFileDialog::TKind::Save);
    EXPECT_EQ(dir.Entries(), Log({"a.HIS", "b.HIS"}));
    // The choice off again: the folder dialog as before.
    form.Choose(TTableOptions{});
    form.Dialogs.SeveralAnswers = {Log{a}};
    form.Dialogs.Answers = {};
    form.Command(TMenuCommand::ConvertSeveral);
    EXPECT_EQ(form.Dialogs.FoldersAsked.size(), 1u);
}

// The gauge goes once over all the files; a stop ends the file in progress
// cleanly and leaves the rest, with no message.
TEST(MainFormAdditions, SeveralFilesShareTheGaugeAndStop) {
    TNotedForm form;
    testkit::TTempDir dir;
    std::filesystem::create_directory(dir.Path / "out");
    for (const char* name : {"a.HIS", "b.HIS", "c.HIS"})
        ASSERT_TRUE(tools::WriteHisFile(dir.File(name), testkit::SmallHis(1, 100)));
    const Log files = {dir.File("a.HIS"), dir.File("b.HIS"), dir.File("c.HIS")};
    std::vector<int> shown;
    bool stopAtB = false;
    form.Steps.StopSignalled = [&] {
        shown.push_back(form.Face.Percent);
        return stopAtB && std::filesystem::exists(testkit::PathOf(dir.File("out/a.dbf"))) && form.Face.Percent >= 40;
    };
    form.Dialogs.SeveralAnswers = {files};
    form.Dialogs.Answers = {dir.File("out")};
    form.Command(TMenuCommand::ConvertSeveral);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.front() < 34 && shown.back() > 66);
    EXPECT_EQ(form.Dialogs.Messages.size(), 1u);

    stopAtB = true;
    std::filesystem::remove_all(dir.Path / "out");
    std::filesystem::create_directory(dir.Path / "out");
    form.Dialogs.SeveralAnswers = {files};
    form.Dialogs.Answers = {dir.File("out")};
    form.Command(TMenuCommand::ConvertSeveral);
    EXPECT_EQ(form.Dialogs.Messages.size(), 1u);
    EXPECT_EQ(testkit::TTempDir::EntriesOf(dir.Path / "out"), Log({"a.dbf"}));
    EXPECT_FALSE(form.Face.GaugeShown);
}

// The look shows what --info shows; its chart saved is --chart's, and
// "Convert…" goes on to the save dialog with the file.
TEST(MainFormAdditions, ALookAtARecordingShowsWhatInfoShows) {
    TNotedForm form;
    testkit::TTempDir dir;
    tools::TGeneratedHis his = testkit::SmallHis(3, 5000);
    his.Channels[1].Samples[17] = 65535;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), his));
    form.Dialogs.SaveTheChart = true;
    form.Dialogs.LookAnswer = window::TLookAnswer::Convert;
    form.Answer({dir.File("in.HIS"), dir.File("in.svg"), dir.File("in.dbf")});
    form.Command(TMenuCommand::LookAtRecording);

    ASSERT_EQ(form.Dialogs.LookedAt.size(), 1u);
    const TAnsweringDialogs::TLooked& looked = form.Dialogs.LookedAt[0];
    EXPECT_EQ(looked.Caption, "in.HIS");
    EXPECT_TRUE(looked.Failure.empty());
    EXPECT_TRUE(looked.HasChart);
    const std::vector<std::pair<std::string, std::string>> facts = {
        {"Channels:", "3"},
        {"Start:", "2004/10/20 14:05:00"},
        {"Interval:", "1 s (256/256 s)"},
        {"Records:", "5,000 per channel"},
        {"Table size:", conversion::GroupedDigits(conversion::DbfTableSize(3, 5000)) + " bytes"},
        {"First:", "2004/10/20 14:05:00"},
        {"Last:", "2004/10/20 15:28:19"},
        {"Duration:", "4999 s (1 h 23 min 19 s)"},
    };
    EXPECT_EQ(looked.Facts, facts);
    const conversion::THisData data = *conversion::ReadHisFile(dir.File("in.HIS"));
    const auto info = *conversion::GatherRecordingFacts(data, conversion::WholeRecording(data));
    ASSERT_EQ(looked.Statistics.size(), 3u);
    EXPECT_EQ(looked.Statistics[1][0], "CH 2");
    EXPECT_EQ(looked.Statistics[1][3], conversion::ValueShown(info.Channels[1].Minimum));
    EXPECT_EQ(looked.Statistics[1][5], conversion::ValueShown(info.Channels[1].Mean));
    EXPECT_EQ(looked.Statistics[1][7], std::to_string(info.Channels[1].AtCeiling));

    // The chart is his2dbf's, and the table follows the save dialog.
    ASSERT_TRUE(His2dbf({"--chart", dir.File("his2dbf.svg"), dir.File("in.HIS"), dir.File("his2dbf.dbf")}));
    EXPECT_EQ(testkit::ReadBytes(dir.File("in.svg")), testkit::ReadBytes(dir.File("his2dbf.svg")));
    EXPECT_EQ(form.Dialogs.Messages,
              Log({Title + " | Chart <" + dir.File("in.svg") + "> written.", Converted(dir.File("in.dbf"))}));
    EXPECT_EQ(testkit::ReadBytes(dir.File("in.dbf")), testkit::ReadBytes(dir.File("his2dbf.dbf")));
    EXPECT_EQ(form.Dialogs.Asked.back().Title, "Please Input the output DBF file name");
}

// With table options, the look takes what the table would: its time range
// and channels, in the figures and in the chart, as his2dbf --chart does
// with the same options.
TEST(MainFormAdditions, ALookFollowsTheTableOptions) {
    TNotedForm form;
    testkit::TTempDir dir;
    ASSERT_TRUE(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(3, 5000)));
    form.Choose(Options([](TTableOptions& o) {
        o.Channels.fill(false);
        o.Channels[1] = true;
        o.From = "2004/10/20 14:30:00";
    }));
    form.Dialogs.SaveTheChart = true;
    form.Answer({dir.File("in.HIS"), dir.File("in.svg")});
    form.Command(TMenuCommand::LookAtRecording);

    ASSERT_EQ(form.Dialogs.LookedAt.size(), 1u);
    const TAnsweringDialogs::TLooked& looked = form.Dialogs.LookedAt[0];
    EXPECT_TRUE(looked.Failure.empty());
    ASSERT_EQ(looked.Statistics.size(), 1u);
    EXPECT_EQ(looked.Statistics[0][0], "CH 2");
    ASSERT_TRUE(His2dbf({"--chart", dir.File("his2dbf.svg"), "--channels", "2", "--from", "2004-10-20T14:30:00",
                         dir.File("in.HIS"), dir.File("his2dbf.dbf")}));
    EXPECT_EQ(testkit::ReadBytes(dir.File("in.svg")), testkit::ReadBytes(dir.File("his2dbf.svg")));
}

// A recording that cannot be looked at gets the window's message and no
// look: a file that cannot be read, or that the table options find nothing
// in, before the look opens; what only the reading finds once the look ends
// by itself, with "Convert…" going nowhere.
TEST(MainFormAdditions, ALookAtAFileThatCannotBeReadIsAMessage) {
    const auto noChannel2 = [](TTableOptions& o) { o.Channels[1] = false; };
    const struct {
        const char* Name;
        std::function<void(const std::string& his)> Make;
        TTableOptions Options;
        const char* Cause;
        bool Looked;
    } rows[] = {
        {"missing", [](const std::string&) {}, {}, "No such file or directory", false},
        {"cut short",
         [](const std::string& his) {
             ASSERT_TRUE(tools::WriteHisFile(his, testkit::SmallHis(3, 500)));
             std::filesystem::resize_file(testkit::PathOf(his), 600);
         },
         {},
         nullptr,
         false},
        {"none of the channels chosen",
         [](const std::string& his) { ASSERT_TRUE(tools::WriteHisFile(his, testkit::SmallHis(2, 500))); },
         Options([](TTableOptions& o) {
             o.Channels.fill(false);
             o.Channels[8] = true;
         }),
         "it has none of the channels chosen (its channels are 1-2)",
         false},
        {"an impossible start, found by the reading",
         [](const std::string& his) {
             tools::TGeneratedHis impossible = testkit::SmallHis(3, 500);
             impossible.Month = 13;
             ASSERT_TRUE(tools::WriteHisFile(his, impossible));
         },
         Options(noChannel2),
         nullptr,
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TNotedForm form;
        testkit::TTempDir dir;
        const std::string his = dir.File("in.HIS");
        row.Make(his);
        form.Choose(row.Options);
        form.Dialogs.LookAnswer = window::TLookAnswer::Convert;
        form.Answer({his, dir.File("in.dbf")});
        form.Command(TMenuCommand::LookAtRecording);
        ASSERT_EQ(form.Dialogs.LookedAt.size(), row.Looked ? 1u : 0u);
        ASSERT_EQ(form.Dialogs.Messages.size(), 1u);
        const std::string& message = form.Dialogs.Messages[0];
        EXPECT_TRUE(StartsWith(message, Title + " | History file <" + his + "> cannot be converted: ")) << message;
        if (row.Cause) {
            EXPECT_EQ(message, Title + " | History file <" + his + "> cannot be converted: " + row.Cause + ".");
        }
        if (row.Looked) {
            EXPECT_EQ(message, Title + " | " + form.Dialogs.LookedAt[0].Failure);
        }
        EXPECT_TRUE(form.Dialogs.Errors.empty());
        ASSERT_EQ(form.Dialogs.Asked.size(), 1u) << "no save dialog";
        EXPECT_TRUE(form.Dialogs.Asked[0].Kind == TFileDialog::TKind::Open);
    }
}

TEST(MainFormAdditions, AboutNamesTheVersionAndTheCommandLine) {
    TNotedForm form;
    form.Command(TMenuCommand::About);
    ASSERT_EQ(form.Dialogs.Messages.size(), 1u);
    const std::string& about = form.Dialogs.Messages[0];
    EXPECT_TRUE(StartsWith(about, "About HisToDbf | HisToDbf " + form.Steps.Version)) << about;
    EXPECT_NE(about.find("MIT"), std::string::npos);
    EXPECT_NE(about.find("his2dbf --help"), std::string::npos);
}
