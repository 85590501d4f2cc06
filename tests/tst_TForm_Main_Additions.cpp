// The additions of the window's menu, from the menu to the last message:
// table options, several files, a look at a recording, the about box, and
// the spreadsheet warning, with the dialogs answered by TAnsweringDialogs.
// The tables the window writes with table options are his2dbf's with the
// same options, byte for byte.
#include "AnsweringDialogs.h"
#include "Chart.h"
#include "DbfTable.h"
#include "HisFile.h"
#include "Messages.h"
#include "QtApplication.h"
#include "RecordSelection.h"
#include "RecordingFacts.h"
#include "ReferenceConversion.h"
#include "TCGauge.h"
#include "TestKit.h"
#include "Unit_main.h"

#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QtTest>

#include <filesystem>

using testkit::TAnsweringDialogs;
using window::QStringOf;
using window::Utf8Of;
using window::TForm_Main;
using window::TTableOptions;

Q_DECLARE_METATYPE(TTableOptions)

namespace {

const QString Title = QStringLiteral("tst_tform_main_additions");

QStringList Texts(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list << QStringOf(text);
    return list;
}

// his2dbf itself converting `history` into `table` with `options`.
bool His2dbf(const QStringList& options, const std::string& history, const std::string& table) {
    QProcess program;
    program.start(QStringLiteral(HIS2DBF_PROGRAM), QStringList(options) << QStringLiteral("-q") << QStringOf(history) << QStringOf(table));
    return program.waitForFinished(-1) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

// his2dbf --merge joining `histories` into `table` with `options`.
bool His2dbfMerged(const QStringList& options, const std::string& table, const std::vector<std::string>& histories) {
    QStringList args = QStringList(options) << QStringLiteral("-q") << QStringLiteral("--merge") << QStringOf(table);
    for (const std::string& history : histories) args << QStringOf(history);
    QProcess program;
    program.start(QStringLiteral(HIS2DBF_PROGRAM), args);
    return program.waitForFinished(-1) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

TTableOptions Options(std::function<void(TTableOptions&)> change) {
    TTableOptions options;
    change(options);
    return options;
}

}  // namespace

class tst_TForm_Main_Additions : public QObject {
    Q_OBJECT

private:
    QStringList Log;
    std::unique_ptr<TAnsweringDialogs> Dialogs;
    std::unique_ptr<TForm_Main> Form;
    window::TCGauge* Gauge = nullptr;
    QLabel* Note = nullptr;

    void Answer(std::initializer_list<std::string> answers) {
        Dialogs->Answers.clear();
        for (const std::string& answer : answers) Dialogs->Answers.push_back(answer);
    }
    void Choose(const TTableOptions& options) {
        Dialogs->OptionAnswers = {options};
        Command(window::TMenuCommand::TableOptions);
    }
    // The menu's item for `command`, clicked.
    void Command(window::TMenuCommand command) {
        const QList<QAction*> actions = Form->AdditionsMenu()->actions();
        actions.at(static_cast<int>(command))->trigger();
    }
    void Click() {
        QTest::mouseClick(Form->findChild<QWidget*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    }

private slots:
    void init() {
        Log.clear();
        Dialogs = std::make_unique<TAnsweringDialogs>([this](const char* box) { Log << QString::fromUtf8(box); });
        Form = std::make_unique<TForm_Main>(*Dialogs);
        Form->Steps().EventInterval = std::chrono::hours(1);
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Gauge = Form->findChild<window::TCGauge*>(QStringLiteral("CGauge_Progress"));
        Note = Form->findChild<QLabel*>(QStringLiteral("Label_Options"));
        QVERIFY(Gauge && Note);
    }
    void cleanup() {
        Form.reset();
        Dialogs.reset();
    }

    void theMenuOffersTheAdditions() {
        QStringList texts;
        for (const QAction* action : Form->AdditionsMenu()->actions()) texts << action->text();
        QCOMPARE(texts, QStringList({"Table options…", "Convert several files…", "Look at a recording…", "About HisToDbf"}));
        QVERIFY(!Note->isVisible());
    }

    // Each bad value is refused in the dialog in the command line's words,
    // naming its field; cancelled then, nothing changes.
    void aBadValueIsRefusedNamingItsField_data() {
        QTest::addColumn<TTableOptions>("options");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("from") << Options([](TTableOptions& o) { o.From = "yesterday"; }) << int(window::TOptionField::From)
                              << "From: \"yesterday\" is not a time like \"2024/03/18 08:00:00\" (YYYY/MM/DD hh:mm:ss)";
        QTest::newRow("to") << Options([](TTableOptions& o) { o.To = "2004/02/30 00:00:00"; })
                            << int(window::TOptionField::To)
                            << "To: \"2004/02/30 00:00:00\" is not a time like \"2024/03/18 08:00:00\" (YYYY/MM/DD hh:mm:ss)";
        QTest::newRow("no channel") << Options([](TTableOptions& o) { o.Channels.fill(false); })
                                    << int(window::TOptionField::Channels) << "Channels: choose at least one channel";
        QTest::newRow("every") << Options([](TTableOptions& o) {
            o.Every = TTableOptions::TEvery::Typed;
            o.TypedEvery = "1d";
        }) << int(window::TOptionField::Every)
                               << "One record per: \"1d\" is not a whole number of s, min or h from 1s to 24h, like "
                                  "\"10s\", \"1min\" or \"1h\"";
        QTest::newRow("split") << Options([](TTableOptions& o) {
            o.Split = TTableOptions::TSplit::Typed;
            o.TypedSplit = "0";
        }) << int(window::TOptionField::SplitRows)
                               << "At most: \"0\" is not a whole number of records from 1 to 4294967295";
        QTest::newRow("separator") << Options([](TTableOptions& o) {
            o.Format = conversion::TTableFormat::Csv;
            o.Separator = "\"";
        }) << int(window::TOptionField::Separator)
                                   << "Separator: \"\"\" is not one ASCII character other than a quote (\"\\t\" or "
                                      "\"tab\" for a tab)";
    }
    void aBadValueIsRefusedNamingItsField() {
        QFETCH(TTableOptions, options);
        QFETCH(int, field);
        QFETCH(QString, message);
        Choose(options);
        QCOMPARE(Dialogs->Refusals.size(), std::size_t{1});
        QCOMPARE(int(Dialogs->Refusals[0].Field), field);
        QCOMPARE(QStringOf(Dialogs->Refusals[0].Message), message);
        QVERIFY(Form->Steps().Options() == TTableOptions{});
        QVERIFY(Form->Steps().Shape().IsPlain());
        QVERIFY(!Note->isVisible());
    }

    // The window's table is his2dbf's with the same options, byte for byte;
    // the strip says which options hold before the click, the message names
    // them after it.
    void tablesAreHis2dbfsWithTheSameOptions_data() {
        QTest::addColumn<TTableOptions>("options");
        QTest::addColumn<QStringList>("his2dbf");
        QTest::addColumn<QString>("applied");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("one record per minute, the maximum")
            << Options([](TTableOptions& o) {
                   o.Every = TTableOptions::TEvery::Minute;
                   o.Aggregate = conversion::TAggregate::Max;
               })
            << QStringList({"--every", "1min", "--agg", "max"}) << "one record per 1min (maximum)"
            << "out.dbf" << QStringList({"out.dbf"});
        QTest::newRow("a range, some channels, ISO times, portable names")
            << Options([](TTableOptions& o) {
                   o.From = "2004/10/20 14:06:00";
                   o.To = "2004-10-20T14:08:30";
                   o.Channels = {true, false, true, true, false, false, false, false, false, false, false, false};
                   o.IsoTime = true;
                   o.PortableNames = true;
               })
            << QStringList({"--from", "2004/10/20 14:06:00", "--to", "2004/10/20 14:08:30", "--channels", "1,3-4",
                            "--iso-time", "--names", "portable"})
            << "from 2004/10/20 14:06:00 to 2004/10/20 14:08:30, channels 1,3,4, ISO times, portable field names"
            << "out.dbf" << QStringList({"out.dbf"});
        QTest::newRow("CSV with decimal commas, typed every")
            << Options([](TTableOptions& o) {
                   o.Format = conversion::TTableFormat::Csv;
                   o.DecimalComma = true;
                   o.Separator = ";";
                   o.Every = TTableOptions::TEvery::Typed;
                   o.TypedEvery = "90s";
                   o.Aggregate = conversion::TAggregate::First;
               })
            << QStringList({"--format", "csv", "--decimal-comma", "--every", "90s", "--agg", "first"})
            << "one record per 90s (first), CSV text with \";\" and decimal commas" << "out" << QStringList({"out.csv"});
        QTest::newRow("CSV with tabs")
            << Options([](TTableOptions& o) {
                   o.Format = conversion::TTableFormat::Csv;
                   o.Separator = "tab";
               })
            << QStringList({"--format", "csv", "--delimiter", "tab"}) << "CSV text with tabs" << "out.csv"
            << QStringList({"out.csv"});
        QTest::newRow("a workbook, named without extension")
            << Options([](TTableOptions& o) { o.Format = conversion::TTableFormat::Xlsx; })
            << QStringList({"--format", "xlsx"}) << "a workbook" << "out" << QStringList({"out.xlsx"});
        QTest::newRow("parts of at most 100 records")
            << Options([](TTableOptions& o) {
                   o.Split = TTableOptions::TSplit::Typed;
                   o.TypedSplit = "100";
               })
            << QStringList({"--split-rows", "100"}) << "at most 100 records per table" << "out.dbf"
            << QStringList({"out-1.dbf", "out-2.dbf", "out-3.dbf", "out-4.dbf"});
    }
    void tablesAreHis2dbfsWithTheSameOptions() {
        QFETCH(TTableOptions, options);
        QFETCH(QStringList, his2dbf);
        QFETCH(QString, applied);
        QFETCH(QString, table);
        QFETCH(QStringList, written);
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(4, 350)));
        std::filesystem::create_directory(dir.Path / "mine");
        std::filesystem::create_directory(dir.Path / "his2dbf");

        Choose(options);
        QVERIFY(Dialogs->Refusals.empty());
        const QString line = "Table options: " + applied;
        QVERIFY(Note->isVisible());
        QCOMPARE(Note->toolTip(), line);

        Answer({dir.File("in.HIS"), dir.File("mine/" + Utf8Of(table))});
        Click();
        const testkit::TAsked& save = Dialogs->Asked.back();
        const QString filters[] = {"DBF File (*.dbf)|*.dbf", "CSV File (*.csv)|*.csv", "Workbook File (*.xlsx)|*.xlsx"};
        const QString extensions[] = {"dbf", "csv", "xlsx"};
        QCOMPARE(QStringOf(save.Filter), filters[int(options.Format)]);
        QCOMPARE(QStringOf(save.DefaultExt), extensions[int(options.Format)]);
        QCOMPARE(Dialogs->Messages.size(), std::size_t{1});
        QVERIFY2(Dialogs->Messages[0].find(Utf8Of(line)) != std::string::npos, Dialogs->Messages[0].c_str());
        QVERIFY(Dialogs->Errors.empty());
        QVERIFY(Note->isVisible());

        QVERIFY(His2dbf(his2dbf, dir.File("in.HIS"), dir.File("his2dbf/" + Utf8Of(written.size() > 1 ? table : written[0]))));
        std::vector<std::string> names;
        for (const QString& name : written) names.push_back(Utf8Of(name));
        QCOMPARE(testkit::TTempDir::EntriesOf(dir.Path / "mine"), names);
        QCOMPARE(testkit::TTempDir::EntriesOf(dir.Path / "his2dbf"), names);
        for (const std::string& name : names)
            QVERIFY2(testkit::ReadBytes(dir.File("mine/" + name)) == testkit::ReadBytes(dir.File("his2dbf/" + name)),
                     name.c_str());
    }

    // With the defaults again, the click is the recorder's: its dialog, its
    // table, its message, and nothing in the strip.
    void theDefaultsGiveTheRecordersTableAgain() {
        testkit::TTempDir dir;
        const tools::TGeneratedHis his = testkit::SmallHis(2, 30);
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), his));
        Choose(Options([](TTableOptions& o) { o.Format = conversion::TTableFormat::Csv; }));
        QVERIFY(Note->isVisible());
        Answer({dir.File("in.HIS"), dir.File("out")});
        Click();
        QVERIFY(std::filesystem::exists(dir.File("out.csv")));
        Choose(TTableOptions{});
        QVERIFY(!Note->isVisible());
        QVERIFY(Form->Steps().Shape().IsPlain());

        // The name given for the CSV text is offered for the table.
        Answer({dir.File("in.HIS"), std::string()});
        Dialogs->Answers.pop_back();
        Click();
        QCOMPARE(QStringOf(Dialogs->Asked.back().Offered), QStringOf(dir.File("out.dbf")));
        Dialogs->Messages.clear();
        Answer({dir.File("in.HIS"), dir.File("out")});
        Click();
        QCOMPARE(QStringOf(Dialogs->Asked.back().Filter), QStringLiteral("DBF File (*.dbf)|*.dbf"));
        QCOMPARE(Texts(Dialogs->Messages), QStringList({Title + " | 檔案 <" + QStringOf(dir.File("out.dbf")) + "> 輸出完畢!!"}));
        QCOMPARE(testkit::ReadBytes(dir.File("out.dbf")), tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
        QVERIFY(!Note->isVisible());
    }

    // With CSV chosen, a name for a dBase table is refused as his2dbf
    // refuses it; a part that is not a table is left alone.
    void theCommandLinesGuardsHold() {
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 250)));
        Choose(Options([](TTableOptions& o) { o.Format = conversion::TTableFormat::Csv; }));
        Answer({dir.File("in.HIS"), dir.File("out.dbf")});
        Click();
        QCOMPARE(Texts(Dialogs->Messages),
                 QStringList({Title + " | The table <" + QStringOf(dir.File("out.dbf")) +
                              "> is named as a dBase table, but the table options write CSV text; name it <" +
                              QStringOf(dir.File("out.csv")) + ">, or choose a dBase table in \"Table options…\"."}));
        QCOMPARE(dir.Entries(), std::vector<std::string>({"in.HIS"}));

        Choose(Options([](TTableOptions& o) {
            o.Split = TTableOptions::TSplit::Typed;
            o.TypedSplit = "100";
        }));
        testkit::WriteBytes(dir.File("out-2.dbf"), {'m', 'i', 'n', 'e'});
        Answer({dir.File("in.HIS"), dir.File("out.dbf")});
        Click();
        QCOMPARE(QStringOf(Dialogs->Messages.back()),
                 Title + " | <" + QStringOf(dir.File("out-2.dbf")) +
                     "> is there and is not a dBase table; it is left as it is (name another table)");
        QCOMPARE(dir.Entries(), std::vector<std::string>({"in.HIS", "out-2.dbf"}));
        QCOMPARE(testkit::ReadBytes(dir.File("out-2.dbf")), std::vector<unsigned char>({'m', 'i', 'n', 'e'}));
    }

    // A table longer than a spreadsheet shows gets a second message after
    // the first, once; one that fits, or parts that do, get none.
    void aTableLongerThanASpreadsheetGetsAWarning_data() {
        QTest::addColumn<bool>("split");
        QTest::newRow("the recorder's table") << false;
        QTest::newRow("parts a spreadsheet shows") << true;
    }
    void aTableLongerThanASpreadsheetGetsAWarning() {
        QFETCH(bool, split);
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 1'048'576)));
        if (split) Choose(Options([](TTableOptions& o) { o.Split = TTableOptions::TSplit::Spreadsheet; }));
        Answer({dir.File("in.HIS"), dir.File("out.dbf")});
        Log.clear();
        Click();
        QCOMPARE(Log.count(QStringLiteral("message")), split ? 1 : 2);
        if (split) {
            QVERIFY(std::filesystem::exists(dir.File("out-2.dbf")));
            return;
        }
        QCOMPARE(QStringOf(Dialogs->Messages[0]), Title + " | 檔案 <" + QStringOf(dir.File("out.dbf")) + "> 輸出完畢!!");
        QCOMPARE(QStringOf(Dialogs->Messages[1]),
                 Title + " | The table <" + QStringOf(dir.File("out.dbf")) +
                     "> holds 1,048,576 records. Spreadsheets show only the first 1,048,575 rows of a table and drop "
                     "the rest without a word. \"Table options…\" can make it fit: one record per minute (or another "
                     "time), or tables of at most 1,048,575 records.");
    }

    // Several files go into one folder under their own names, as with
    // his2dbf -o DIR: two of one name are refused, a failure is named with
    // its cause, and one message ends it all.
    void severalFilesGoIntoOneFolder_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("from the menu") << false;
        QTest::newRow("dropped on the window") << true;
    }
    void severalFilesGoIntoOneFolder() {
        QFETCH(bool, dropped);
        testkit::TTempDir dir;
        std::filesystem::create_directory(dir.Path / "a");
        std::filesystem::create_directory(dir.Path / "b");
        std::filesystem::create_directory(dir.Path / "out");
        const tools::TGeneratedHis one = testkit::SmallHis(2, 40, 1), two = testkit::SmallHis(3, 60, 2);
        QVERIFY(tools::WriteHisFile(dir.File("a/one.HIS"), one));
        QVERIFY(tools::WriteHisFile(dir.File("a/two.HIS"), two));
        QVERIFY(tools::WriteHisFile(dir.File("b/one.HIS"), two));
        const std::vector<std::string> files = {dir.File("a/one.HIS"), dir.File("a/missing.HIS"), dir.File("a/two.HIS"),
                                                dir.File("b/one.HIS")};
        QStringList gauge;
        connect(Gauge, &QObject::objectNameChanged, this, [] {});
        Dialogs->Answers = {dir.File("out")};
        if (dropped) {
            Form->Steps().ClickWithFiles({files[0], dir.File("a/notes.txt"), files[1], files[2], files[3]});
        } else {
            Dialogs->SeveralAnswers = {files};
            Command(window::TMenuCommand::ConvertSeveral);
            QCOMPARE(Dialogs->Asked.size(), std::size_t{1});
            QCOMPARE(QStringOf(Dialogs->Asked[0].Title), QStringLiteral("Please Select the History Files"));
            QCOMPARE(QStringOf(Dialogs->Asked[0].Filter), QStringLiteral("History File (*.HIS)|*.HIS;*.his"));
        }
        QCOMPARE(Dialogs->FoldersAsked.size(), std::size_t{1});
        QCOMPARE(Texts(Dialogs->Messages),
                 QStringList({Title + " | 2 of 4 history files converted.\n2 failed:\n" + "History file <" +
                              QStringOf(files[1]) + "> cannot be converted: No such file or directory.\n<" + QStringOf(files[3]) +
                              ">: not converted: <" + QStringOf(files[0]) + "> has the same table <" +
                              QStringOf(dir.File("out/one.dbf")) + ">; convert it into another folder"}));
        QCOMPARE(testkit::TTempDir::EntriesOf(dir.Path / "out"), std::vector<std::string>({"one.dbf", "two.dbf"}));
        QCOMPARE(testkit::ReadBytes(dir.File("out/one.dbf")), tools::ReferenceConversion(tools::BuildHisBytes(one)).Bytes);
        QCOMPARE(testkit::ReadBytes(dir.File("out/two.dbf")), tools::ReferenceConversion(tools::BuildHisBytes(two)).Bytes);
        QVERIFY(!Gauge->isVisible());
        QCOMPARE(Gauge->Progress(), 0);
    }

    // An unticked channel box leaves that channel out of every file's
    // table; a file without a ticked channel keeps the others, and one
    // that has none of the ticked channels is refused by name.
    void theChannelBoxesLeaveOutTheUntickedChannels() {
        testkit::TTempDir dir;
        std::filesystem::create_directory(dir.Path / "out");
        QVERIFY(tools::WriteHisFile(dir.File("four.HIS"), testkit::SmallHis(4, 30, 1)));
        QVERIFY(tools::WriteHisFile(dir.File("two.HIS"), testkit::SmallHis(2, 30, 2)));
        Choose(Options([](TTableOptions& o) { o.Channels[1] = false; }));
        Dialogs->SeveralAnswers = {std::vector<std::string>{dir.File("four.HIS"), dir.File("two.HIS")}};
        Dialogs->Answers = {dir.File("out")};
        Command(window::TMenuCommand::ConvertSeveral);
        QCOMPARE(Dialogs->Messages.size(), std::size_t{1});
        QVERIFY2(QStringOf(Dialogs->Messages[0]).startsWith(Title + " | 2 of 2 history files converted."),
                 qPrintable(QStringOf(Dialogs->Messages[0])));
        QVERIFY(His2dbf({"--channels", "1,3,4"}, dir.File("four.HIS"), dir.File("four.dbf")));
        QVERIFY(His2dbf({"--channels", "1"}, dir.File("two.HIS"), dir.File("two.dbf")));
        QCOMPARE(testkit::ReadBytes(dir.File("out/four.dbf")), testkit::ReadBytes(dir.File("four.dbf")));
        QCOMPARE(testkit::ReadBytes(dir.File("out/two.dbf")), testkit::ReadBytes(dir.File("two.dbf")));

        Choose(Options([](TTableOptions& o) {
            o.Channels.fill(false);
            o.Channels[8] = true;
        }));
        Dialogs->Asked.clear();
        Answer({dir.File("four.HIS"), dir.File("none.dbf")});
        Click();
        QCOMPARE(Texts(Dialogs->Messages).last(),
                 Title + " | History file <" + QStringOf(dir.File("four.HIS")) +
                     "> cannot be converted: it has none of the channels chosen (its channels are 1-4).");
        QCOMPARE(Dialogs->Asked.size(), std::size_t{1});  // before the table is named
        QVERIFY(!std::filesystem::exists(dir.File("none.dbf")));
    }

    // With "one table from all", the table's save dialog (the format's)
    // takes the folder dialog's place, the table is his2dbf --merge's with
    // the same options, and the end message tells the notes of the join.
    void severalFilesMakeOneTableFromAll_data() {
        QTest::addColumn<TTableOptions>("options");
        QTest::addColumn<QStringList>("his2dbf");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("table");
        const auto oneTable = [](TTableOptions& o) { o.OneTable = true; };
        QTest::newRow("the recorder's table") << Options(oneTable) << QStringList() << false
                                              << "DBF File (*.dbf)|*.dbf" << "all.dbf";
        QTest::newRow("dropped on the window") << Options(oneTable) << QStringList() << true
                                               << "DBF File (*.dbf)|*.dbf" << "all.dbf";
        QTest::newRow("CSV text, one record per minute")
            << Options([&](TTableOptions& o) {
                   oneTable(o);
                   o.Format = conversion::TTableFormat::Csv;
                   o.Every = TTableOptions::TEvery::Minute;
               })
            << QStringList({"--format", "csv", "--every", "1min"}) << false << "CSV File (*.csv)|*.csv" << "all.csv";
    }
    void severalFilesMakeOneTableFromAll() {
        QFETCH(TTableOptions, options);
        QFETCH(QStringList, his2dbf);
        QFETCH(bool, dropped);
        QFETCH(QString, filter);
        QFETCH(QString, table);
        testkit::TTempDir dir;
        tools::TGeneratedHis early = testkit::SmallHis(2, 300, 1), late = testkit::SmallHis(2, 200, 2);
        late.Hour = early.Hour + 1;
        late.Channels[0].Low = early.Channels[0].Low + 1;
        late.Channels[0].High = early.Channels[0].High;
        late.Channels[1].Low = early.Channels[1].Low;
        late.Channels[1].High = early.Channels[1].High;
        const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS"), written = dir.File(Utf8Of(table));
        QVERIFY(tools::WriteHisFile(a, early));
        QVERIFY(tools::WriteHisFile(b, late));
        QVERIFY(His2dbfMerged(his2dbf, dir.File("expected"), {b, a}));
        Choose(options);
        Dialogs->Asked.clear();
        Dialogs->Answers = {written};
        if (dropped) {
            Form->Steps().ClickWithFiles({b, a});
        } else {
            Dialogs->SeveralAnswers = {std::vector<std::string>{b, a}};
            Command(window::TMenuCommand::ConvertSeveral);
        }
        QVERIFY(Dialogs->FoldersAsked.empty());
        const testkit::TAsked& save = Dialogs->Asked.back();
        QCOMPARE(int(save.Kind), int(window::TFileDialog::TKind::Save));
        QCOMPARE(QStringOf(save.Filter), filter);
        QCOMPARE(testkit::ReadBytes(written), testkit::ReadBytes(dir.File("expected")));
        QCOMPARE(Dialogs->Messages.size(), std::size_t{1});
        const QStringList lines = QStringOf(Dialogs->Messages[0]).split('\n');
        QCOMPARE(lines[0], Title + " | " + QStringOf(conversion::ConvertedMessage(written)));
        QVERIFY2(lines[1].startsWith("no records between "), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith("channel 1 changes its scale "), qPrintable(lines[2]));
        // The options applied, "one table from several files" first.
        QVERIFY2(lines.size() == 5 && lines[4].startsWith("Table options: one table from several files"),
                 qPrintable(QStringOf(Dialogs->Messages[0])));
        QVERIFY(!Gauge->isVisible());
    }

    // Files that do not fit together make no table: the message names the
    // file and why, and nothing is written.
    void oneTableFromFilesThatDoNotFitIsNotWritten() {
        testkit::TTempDir dir;
        const std::string a = dir.File("a.HIS"), b = dir.File("b.HIS");
        QVERIFY(tools::WriteHisFile(a, testkit::SmallHis(2, 100, 1)));
        QVERIFY(tools::WriteHisFile(b, testkit::SmallHis(3, 100, 2)));
        Choose(Options([](TTableOptions& o) { o.OneTable = true; }));
        Dialogs->SeveralAnswers = {std::vector<std::string>{a, b}};
        Dialogs->Answers = {dir.File("all.dbf")};
        Dialogs->Asked.clear();
        Command(window::TMenuCommand::ConvertSeveral);
        QCOMPARE(Dialogs->Messages.size(), std::size_t{1});
        QVERIFY2(QStringOf(Dialogs->Messages[0]).contains(QStringOf("<" + b + ">")), qPrintable(QStringOf(Dialogs->Messages[0])));
        // Said before the table is named.
        for (const testkit::TAsked& asked : Dialogs->Asked) QVERIFY(asked.Kind != window::TFileDialog::TKind::Save);
        QCOMPARE(testkit::TTempDir::EntriesOf(dir.Path), std::vector<std::string>({"a.HIS", "b.HIS"}));
        // The choice off again: the folder dialog as before.
        Choose(TTableOptions{});
        Dialogs->SeveralAnswers = {std::vector<std::string>{a}};
        Dialogs->Answers = {};
        Command(window::TMenuCommand::ConvertSeveral);
        QCOMPARE(Dialogs->FoldersAsked.size(), std::size_t{1});
    }

    // The gauge goes once over all the files; a stop ends the file in
    // progress cleanly and leaves the rest, with no message.
    void severalFilesShareTheGaugeAndStop() {
        testkit::TTempDir dir;
        std::filesystem::create_directory(dir.Path / "out");
        for (const char* name : {"a.HIS", "b.HIS", "c.HIS"})
            QVERIFY(tools::WriteHisFile(dir.File(name), testkit::SmallHis(1, 100)));
        std::vector<int> shown;
        bool stopAtB = false;
        Form->Steps().StopSignalled = [&] {
            shown.push_back(Gauge->Progress());
            return stopAtB && std::filesystem::exists(dir.File("out/a.dbf")) && Gauge->Progress() >= 40;
        };
        Dialogs->SeveralAnswers = {std::vector<std::string>{dir.File("a.HIS"), dir.File("b.HIS"), dir.File("c.HIS")}};
        Dialogs->Answers = {dir.File("out")};
        Command(window::TMenuCommand::ConvertSeveral);
        QVERIFY(std::is_sorted(shown.begin(), shown.end()));
        QVERIFY(shown.front() < 34 && shown.back() > 66);
        QCOMPARE(Dialogs->Messages.size(), std::size_t{1});

        shown.clear();
        stopAtB = true;
        std::filesystem::remove_all(dir.Path / "out");
        std::filesystem::create_directory(dir.Path / "out");
        Dialogs->SeveralAnswers = {std::vector<std::string>{dir.File("a.HIS"), dir.File("b.HIS"), dir.File("c.HIS")}};
        Dialogs->Answers = {dir.File("out")};
        Command(window::TMenuCommand::ConvertSeveral);
        QCOMPARE(Dialogs->Messages.size(), std::size_t{1});
        QCOMPARE(testkit::TTempDir::EntriesOf(dir.Path / "out"), std::vector<std::string>({"a.dbf"}));
        QVERIFY(!Gauge->isVisible());
    }

    // The look shows what --info shows; its chart saved is --chart's, and
    // "Convert…" goes on to the save dialog with the file.
    void aLookAtARecordingShowsWhatInfoShows() {
        testkit::TTempDir dir;
        tools::TGeneratedHis his = testkit::SmallHis(3, 5000);
        his.Channels[1].Samples[17] = 65535;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), his));
        Dialogs->SaveTheChart = true;
        Dialogs->LookAnswer = window::TLookAnswer::Convert;
        Answer({dir.File("in.HIS"), dir.File("in.svg"), dir.File("in.dbf")});
        Command(window::TMenuCommand::LookAtRecording);

        QCOMPARE(Dialogs->LookedAt.size(), std::size_t{1});
        const TAnsweringDialogs::TLooked& looked = Dialogs->LookedAt[0];
        QCOMPARE(QStringOf(looked.Caption), QStringLiteral("in.HIS"));
        QVERIFY(looked.Failure.empty());
        QVERIFY(looked.HasChart);
        std::vector<std::pair<std::string, std::string>> facts = {
            {"Channels:", "3"},
            {"Start:", "2004/10/20 14:05:00"},
            {"Interval:", "1 s (256/256 s)"},
            {"Records:", "5,000 per channel"},
            {"Table size:", conversion::GroupedDigits(conversion::DbfTableSize(3, 5000)) + " bytes"},
            {"First:", "2004/10/20 14:05:00"},
            {"Last:", "2004/10/20 15:28:19"},
            {"Duration:", "4999 s (1 h 23 min 19 s)"},
        };
        for (std::size_t i = 0; i < std::max(facts.size(), looked.Facts.size()); ++i)
            QCOMPARE(i < looked.Facts.size() ? QStringOf(looked.Facts[i].first + " " + looked.Facts[i].second) : QString(),
                     i < facts.size() ? QStringOf(facts[i].first + " " + facts[i].second) : QString());
        const conversion::THisData data = *conversion::ReadHisFile(dir.File("in.HIS"));
        const auto info = *conversion::GatherRecordingFacts(data, conversion::WholeRecording(data));
        QCOMPARE(looked.Statistics.size(), std::size_t{3});
        QCOMPARE(QStringOf(looked.Statistics[1][0]), QStringLiteral("CH 2"));
        QCOMPARE(looked.Statistics[1][3], conversion::ValueShown(info.Channels[1].Minimum));
        QCOMPARE(looked.Statistics[1][5], conversion::ValueShown(info.Channels[1].Mean));
        QCOMPARE(looked.Statistics[1][7], std::to_string(info.Channels[1].AtCeiling));

        // The chart is his2dbf's, and the table follows the save dialog.
        QVERIFY(His2dbf({"--chart", QStringOf(dir.File("his2dbf.svg"))}, dir.File("in.HIS"), dir.File("his2dbf.dbf")));
        QCOMPARE(testkit::ReadBytes(dir.File("in.svg")), testkit::ReadBytes(dir.File("his2dbf.svg")));
        QCOMPARE(Texts(Dialogs->Messages), QStringList({Title + " | Chart <" + QStringOf(dir.File("in.svg")) + "> written.",
                                                        Title + " | 檔案 <" + QStringOf(dir.File("in.dbf")) + "> 輸出完畢!!"}));
        QCOMPARE(testkit::ReadBytes(dir.File("in.dbf")), testkit::ReadBytes(dir.File("his2dbf.dbf")));
        QCOMPARE(QStringOf(Dialogs->Asked.back().Title), QStringLiteral("Please Input the output DBF file name"));
    }

    // With table options, the look takes what the table would: its time
    // range and channels, in the figures and in the chart, as his2dbf
    // --chart does with the same options.
    void aLookFollowsTheTableOptions() {
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(3, 5000)));
        Choose(Options([](TTableOptions& o) {
            o.Channels.fill(false);
            o.Channels[1] = true;
            o.From = "2004/10/20 14:30:00";
        }));
        Dialogs->SaveTheChart = true;
        Answer({dir.File("in.HIS"), dir.File("in.svg")});
        Command(window::TMenuCommand::LookAtRecording);

        QCOMPARE(Dialogs->LookedAt.size(), std::size_t{1});
        const TAnsweringDialogs::TLooked& looked = Dialogs->LookedAt[0];
        QVERIFY(looked.Failure.empty());
        QCOMPARE(looked.Statistics.size(), std::size_t{1});
        QCOMPARE(QStringOf(looked.Statistics[0][0]), QStringLiteral("CH 2"));
        QVERIFY(His2dbf({"--chart", QStringOf(dir.File("his2dbf.svg")), "--channels", "2", "--from", "2004-10-20T14:30:00"},
                        dir.File("in.HIS"), dir.File("his2dbf.dbf")));
        QCOMPARE(testkit::ReadBytes(dir.File("in.svg")), testkit::ReadBytes(dir.File("his2dbf.svg")));
    }

    // A recording without records gets a table without them, and the click
    // says so below its fixed text.
    void anEmptyRecordingIsSaidBelowTheFixedText() {
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("empty.HIS"), testkit::SmallHis(2, 0)));
        Answer({dir.File("empty.HIS"), dir.File("empty.dbf")});
        Click();
        QCOMPARE(Texts(Dialogs->Messages),
                 QStringList({Title + " | 檔案 <" + QStringOf(dir.File("empty.dbf")) + "> 輸出完畢!!\n<" +
                              QStringOf(dir.File("empty.HIS")) + "> holds no records; the table has none."}));
    }

    void aLookAtAFileThatCannotBeReadSaysWhy() {
        testkit::TTempDir dir;
        Answer({dir.File("missing.HIS")});
        Command(window::TMenuCommand::LookAtRecording);
        QCOMPARE(Dialogs->LookedAt.size(), std::size_t{1});
        QCOMPARE(QStringOf(Dialogs->LookedAt[0].Failure),
                 "History file <" + QStringOf(dir.File("missing.HIS")) + "> cannot be converted: No such file or directory.");
        QVERIFY(Dialogs->Messages.empty());
    }

    void aboutNamesTheVersionAndTheCommandLine() {
        Command(window::TMenuCommand::About);
        QCOMPARE(Dialogs->Messages.size(), std::size_t{1});
        const QString about = QStringOf(Dialogs->Messages[0]);
        QVERIFY2(about.startsWith("About HisToDbf | HisToDbf " + QStringOf(Form->Steps().Version)), qPrintable(about));
        QVERIFY(about.contains("MIT"));
        QVERIFY(about.contains("his2dbf --help"));
    }
};

QTEST_MAIN(tst_TForm_Main_Additions)
#include "tst_TForm_Main_Additions.moc"
