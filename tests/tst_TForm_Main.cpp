// The window's click from both dialogs to the last message, with the dialogs
// and message boxes answered by TAnsweringDialogs instead of a person.
#include "AnsweringDialogs.h"
#include "FileDialog.h"
#include "Messages.h"
#include "QtApplication.h"
#include "ReferenceConversion.h"
#include "TCGauge.h"
#include "TSpeedButton.h"
#include "TestKit.h"
#include "Unit_main.h"
#include "UserDialogs.h"
#include "host/Host.h"
#include "host/Language.h"

#include <QtTest>

#include <clocale>
#include <filesystem>

using window::TCGauge;
using window::TFileDialog;
using window::TForm_Main;
using testkit::TAnsweringDialogs;
using testkit::TAsked;
using window::QStringOf;
using window::Utf8Of;

namespace {

// The boxes' texts as a list, to compare with Qt's.
QStringList Texts(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) list << QStringOf(text);
    return list;
}

// Logs what reaches the screen of the gauge: "shown", "hidden", and the
// percentage of each paint.
class TGaugeWatcher : public QObject {
public:
    TGaugeWatcher(TCGauge* gauge, QStringList& log) : Gauge(gauge), Log(log) { gauge->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) Log << QStringLiteral("shown");
        if (event->type() == QEvent::Hide) Log << QStringLiteral("hidden");
        if (event->type() == QEvent::Paint) Log << QString::number(Gauge->Progress());
        return false;
    }

private:
    TCGauge* Gauge;
    QStringList& Log;
};

// Calls `seen` for each event of one type that reaches a widget.
class TEventCounter : public QObject {
public:
    TEventCounter(QObject* target, QEvent::Type type, std::function<void()> seen)
        : Type(type), Seen(std::move(seen)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == Type) Seen();
        return false;
    }

private:
    QEvent::Type Type;
    std::function<void()> Seen;
};

// The caption of every message box: this test program's own title.
const QString Title = QStringLiteral("tst_tform_main");

}  // namespace

class tst_TForm_Main : public QObject {
    Q_OBJECT

private:
    QStringList Log;
    std::unique_ptr<TAnsweringDialogs> Dialogs;
    std::unique_ptr<TForm_Main> Form;
    std::unique_ptr<TGaugeWatcher> Watcher;
    TCGauge* Gauge = nullptr;

    void Click() {
        QCoreApplication::processEvents();  // nothing of the opening left to paint
        Log.clear();
        Press();
    }
    void Press() {
        QTest::mouseClick(Form->findChild<window::TSpeedButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    }
    void Answer(std::initializer_list<std::optional<QString>> answers) {
        Dialogs->Answers.clear();
        for (const std::optional<QString>& answer : answers)
            Dialogs->Answers.push_back(answer ? std::optional<std::string>(Utf8Of(*answer)) : std::nullopt);
    }

private slots:
    void init() {
        Log.clear();
        Dialogs = std::make_unique<TAnsweringDialogs>([this](const char* box) { Log << QString::fromUtf8(box); });
        Form = std::make_unique<TForm_Main>(*Dialogs);
        // Short runs pump no events: what the gauge paints is all there is.
        Form->Steps().EventInterval = std::chrono::hours(1);
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Gauge = Form->findChild<TCGauge*>(QStringLiteral("CGauge_Progress"));
        QVERIFY(Gauge);
        Watcher = std::make_unique<TGaugeWatcher>(Gauge, Log);
    }
    void cleanup() {
        Watcher.reset();
        Form.reset();
        Dialogs.reset();
    }

    void opensAsTheWindowIsDescribed() {
        QCOMPARE(Form->objectName(), QStringLiteral("Form_Main"));
        QCOMPARE(Form->windowTitle(), QStringLiteral("無紙紀錄儀HIS轉DBF轉檔程式"));
        QCOMPARE(Form->size(), QSize(237, 178));
        QCOMPARE(Form->minimumSize(), Form->maximumSize());
        const Qt::WindowFlags flags = Form->windowFlags();
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(Form->palette().color(QPalette::Window), QColor(61, 56, 48));
        QCOMPARE(Form->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(Form->font().pixelSize(), 11);

        auto* button = Form->findChild<window::TSpeedButton*>(QStringLiteral("SpeedButton1"));
        QVERIFY(button);
        QCOMPARE(button->geometry(), QRect(9, 8, 220, 150));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(Gauge->geometry(), QRect(0, 165, 237, 13));
        QCOMPARE(Gauge->ForeColor(), QColor(50, 55, 252));
        QCOMPARE(Gauge->BackColor(), QColor(Qt::white));
        QVERIFY(Gauge->isVisible());
        QCOMPARE(Gauge->Progress(), 0);
    }

    void clickConvertsWithTheGaugeMoving_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("tableExists");
        QTest::newRow("name with extension") << "out.dbf" << "out.dbf" << false;
        QTest::newRow("name without extension") << "out" << "out.dbf" << false;
        QTest::newRow("existing table") << "out.dbf" << "out.dbf" << true;
    }
    void clickConvertsWithTheGaugeMoving() {
        QFETCH(QString, typed);
        QFETCH(QString, table);
        QFETCH(bool, tableExists);
        testkit::TTempDir dir;
        const tools::TGeneratedHis his = testkit::SmallHis(3, 3);
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), his));
        if (tableExists) testkit::WriteBytes(dir.File(Utf8Of(table)), testkit::OldTable());
        const QString tablePath = QStringOf(dir.File(Utf8Of(table)));

        Answer({QStringOf(dir.File("in.HIS")), QStringOf(dir.File(Utf8Of(typed)))});
        Click();

        QCOMPARE(Dialogs->Asked.size(), std::size_t{2});
        const TAsked& open = Dialogs->Asked[0];
        QVERIFY(open.Kind == TFileDialog::TKind::Open);
        QCOMPARE(QStringOf(open.Title), QStringLiteral("Please Select the HIS File"));
        QCOMPARE(QStringOf(open.Filter), QStringLiteral("History File (*.HIS)|*.HIS;*.his"));
        const TAsked& save = Dialogs->Asked[1];
        QVERIFY(save.Kind == TFileDialog::TKind::Save);
        QCOMPARE(QStringOf(save.Title), QStringLiteral("Please Input the output DBF file name"));
        QCOMPARE(QStringOf(save.Filter), QStringLiteral("DBF File (*.dbf)|*.dbf"));
        QCOMPARE(QStringOf(save.DefaultExt), QStringLiteral("dbf"));

        // Visible at 0 since the window opened (painted with the window once
        // the dialogs are closed); each whole percentage is on the screen
        // before the next record.
        QCOMPARE(Log, QStringList({"0", "33", "66", "100", "0", "hidden", "message"}));
        QCOMPARE(Texts(Dialogs->Messages), QStringList({Title + " | 檔案 <" + tablePath + "> 輸出完畢!!"}));
        QVERIFY(Dialogs->Errors.empty());
        QCOMPARE(testkit::ReadBytes(Utf8Of(tablePath)), tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
        QCOMPARE(dir.Entries(), std::vector<std::string>({"in.HIS", Utf8Of(table)}));

        // The next click offers the names again and shows the gauge anew.
        Answer({QStringOf(dir.File("in.HIS")), tablePath});
        Click();
        QCOMPARE(QStringOf(Dialogs->Asked[2].Offered), QStringOf(dir.File("in.HIS")));
        QCOMPARE(QStringOf(Dialogs->Asked[3].Offered), tablePath);
        QCOMPARE(Log, QStringList({"shown", "33", "66", "100", "0", "hidden", "message"}));
    }

    void cancelledOrEmptyDialogTouchesNothing_data() {
        QTest::addColumn<bool>("afterRun");
        QTest::addColumn<bool>("cancelOpen");
        QTest::addColumn<QString>("answer");  // for the dialog that ends the click; empty: cancel
        QTest::newRow("open cancelled, first click") << false << true << "";
        QTest::newRow("open cancelled") << true << true << "";
        QTest::newRow("save cancelled") << true << false << "";
        QTest::newRow("open empty") << true << true << "empty";
        QTest::newRow("save empty") << true << false << "empty";
    }
    void cancelledOrEmptyDialogTouchesNothing() {
        QFETCH(bool, afterRun);
        QFETCH(bool, cancelOpen);
        QFETCH(QString, answer);
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 5)));
        const QString his = QStringOf(dir.File("in.HIS"));
        const QString table = QStringOf(dir.File("out.dbf"));
        if (afterRun) {
            Answer({his, table});
            Click();
            QCOMPARE(Dialogs->Messages.size(), std::size_t{1});
        }
        const auto entries = dir.Entries();
        const auto bytes = testkit::ReadBytes(Utf8Of(table));
        const auto changed = afterRun ? std::filesystem::last_write_time(Utf8Of(table)) : std::filesystem::file_time_type{};
        const bool gaugeShown = Gauge->isVisible();
        const std::size_t asked = Dialogs->Asked.size();

        const std::optional<QString> ending = answer.isEmpty() ? std::nullopt : std::optional<QString>(QString());
        if (cancelOpen)
            Answer({ending, his});
        else
            Answer({his, ending});
        Click();

        QCOMPARE(Dialogs->Asked.size(), asked + (cancelOpen ? 1 : 2));
        if (afterRun) QCOMPARE(QStringOf(Dialogs->Asked[asked].Offered), his);
        QVERIFY(Log.isEmpty());
        QCOMPARE(Dialogs->Messages.size(), std::size_t{afterRun ? 1u : 0u});
        QVERIFY(Dialogs->Errors.empty());
        QCOMPARE(Gauge->isVisible(), gaugeShown);
        QCOMPARE(dir.Entries(), entries);
        QCOMPARE(testkit::ReadBytes(Utf8Of(table)), bytes);
        if (afterRun) QVERIFY(std::filesystem::last_write_time(Utf8Of(table)) == changed);
    }

    void impossibleStartReachesTheErrorDisplay_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("error");
        QTest::newRow("month 0") << 0 << 14 << "Invalid argument to date encode.";
        QTest::newRow("hour 24") << 10 << 24 << "Invalid argument to time encode.";
        QTest::newRow("both, the date first") << 13 << 24 << "Invalid argument to date encode.";
    }
    void impossibleStartReachesTheErrorDisplay() {
        QFETCH(int, month);
        QFETCH(int, hour);
        QFETCH(QString, error);
        testkit::TTempDir dir;
        tools::TGeneratedHis bad = testkit::SmallHis(1, 3);
        bad.Month = month;
        bad.Hour = hour;
        QVERIFY(tools::WriteHisFile(dir.File("bad.HIS"), bad));
        QVERIFY(tools::WriteHisFile(dir.File("good.HIS"), testkit::SmallHis(1, 3)));

        Answer({QStringOf(dir.File("bad.HIS")), QStringOf(dir.File("out.dbf"))});
        Click();
        // The gauge, painted with the window, stays as it was.
        QCOMPARE(Log, QStringList({"0", "error"}));
        QCOMPARE(Texts(Dialogs->Errors), QStringList({Title + " | " + error}));
        QVERIFY(Gauge->isVisible());
        QVERIFY(!std::filesystem::exists(dir.File("out.dbf")));

        // The window carries on.
        Answer({QStringOf(dir.File("good.HIS")), QStringOf(dir.File("out.dbf"))});
        Click();
        QCOMPARE(Log.last(), QStringLiteral("message"));
        QVERIFY(std::filesystem::exists(dir.File("out.dbf")));
    }

    void stopDuringARunLeavesTheTableAsItWas_data() {
        QTest::addColumn<bool>("atTheEnd");
        QTest::newRow("stopped while records are written") << false;
        QTest::newRow("stopped before the table is put in place") << true;
    }
    void stopDuringARunLeavesTheTableAsItWas() {
        QFETCH(bool, atTheEnd);
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 300)));
        const std::vector<unsigned char> old =
            tools::ReferenceConversion(tools::BuildHisBytes(testkit::SmallHis(1, 1))).Bytes;
        testkit::WriteBytes(dir.File("out.dbf"), old);
        // While records are written the gauge shows; it is hidden once the
        // table is finished, before it is put in place.
        bool stopped = false;
        Form->Steps().StopSignalled = [&] { return stopped = Gauge->isVisible() != atTheEnd; };

        Answer({QStringOf(dir.File("in.HIS")), QStringOf(dir.File("out.dbf"))});
        Click();
        QVERIFY(stopped);
        QVERIFY(Dialogs->Messages.empty());
        QVERIFY(Dialogs->Errors.empty());
        QVERIFY(!Gauge->isVisible());
        QCOMPARE(testkit::ReadBytes(dir.File("out.dbf")), old);
        QCOMPARE(dir.Entries(), std::vector<std::string>({"in.HIS", "out.dbf"}));
    }

    // During a long run the window handles its events: what was covered is
    // painted again, a click on the button is dropped, and a close stops the
    // run cleanly and then closes the window.
    void longRunRepaintsAndStopsWhenClosed() {
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(4, 300000)));
        testkit::WriteBytes(dir.File("out.dbf"), testkit::OldTable());
        Form->Steps().EventInterval = std::chrono::milliseconds(0);
        auto* button = Form->findChild<window::TSpeedButton*>(QStringLiteral("SpeedButton1"));
        int paintsDuringRun = 0;
        TEventCounter paints(button, QEvent::Paint, [&] {
            if (Form->Steps().Running()) ++paintsDuringRun;
        });
        Answer({QStringOf(dir.File("in.HIS")), QStringOf(dir.File("out.dbf"))});
        QCoreApplication::processEvents();
        // Due at the run's first round of events: the button uncovered, then
        // clicked, then the window closed.
        QTimer::singleShot(0, Form.get(), [&] {
            button->update();
            QTest::mouseClick(button, Qt::LeftButton);
            Form->close();
        });
        Press();
        QVERIFY(paintsDuringRun > 0);
        QCOMPARE(Dialogs->Asked.size(), std::size_t{2});
        QVERIFY(Dialogs->Messages.empty());
        QVERIFY(!Form->isVisible());
        QCOMPARE(dir.Entries(), std::vector<std::string>({"in.HIS", "out.dbf"}));
        QCOMPARE(testkit::ReadBytes(dir.File("out.dbf")), testkit::OldTable());
    }

    // Where the file system has no unnamed files, a run into a folder that
    // another run is writing into waits for it: the caption says so while it
    // waits, and a close then ends the run cleanly and closes the window.
    void waitForAnotherRunShowsInTheCaption_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed while it waits") << true;
        QTest::newRow("the other run finishes") << false;
    }
    void waitForAnotherRunShowsInTheCaption() {
        QFETCH(bool, closed);
        testkit::TTempDir dir;
        const tools::TGeneratedHis his = testkit::SmallHis(2, 30);
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), his));
        const std::string table = dir.File("out.dbf");
        testkit::WriteBytes(table, testkit::OldTable());
        testkit::TNoUnnamedFiles named;
        testkit::TFolderHeld other(host::FolderOf(table));
        QVERIFY(other.Held());
        Form->Steps().EventInterval = std::chrono::milliseconds(0);

        const QString caption = QStringLiteral("無紙紀錄儀HIS轉DBF轉檔程式");
        const QString waiting = QStringOf(conversion::WaitingMessage(host::FolderOf(table))) + " - " + caption;
        QStringList captions;
        connect(Form.get(), &QWidget::windowTitleChanged, Form.get(), [&](const QString& title) { captions << title; });
        // The user, or the other run, as the window handles its events.
        QTimer watch;
        connect(&watch, &QTimer::timeout, Form.get(), [&] {
            if (Form->windowTitle() != waiting) return;
            if (closed)
                Form->close();
            else
                other.Release();
        });
        watch.start(10);
        Answer({QStringOf(dir.File("in.HIS")), QStringOf(table)});
        Click();
        watch.stop();

        QVERIFY2(!other.RanOut(), "the run went on only once the other was gone");
        QCOMPARE(captions, QStringList({waiting, caption}));
        QVERIFY(Dialogs->Errors.empty());
        if (closed) {
            QVERIFY(!Form->isVisible());
            QVERIFY(Dialogs->Messages.empty());
            QCOMPARE(testkit::ReadBytes(table), testkit::OldTable());
            // The other run's "Buffer.dump" is its own still.
            QCOMPARE(dir.Entries(), std::vector<std::string>({"Buffer.dump", "in.HIS", "out.dbf"}));
        } else {
            QVERIFY(Form->isVisible());
            QCOMPARE(Texts(Dialogs->Messages), QStringList({Title + " | 檔案 <" + QStringOf(table) + "> 輸出完畢!!"}));
            QCOMPARE(testkit::ReadBytes(table), tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
            QCOMPARE(dir.Entries(), std::vector<std::string>({"in.HIS", "out.dbf"}));
        }
    }

    // A history file given from outside (the command line, a drop) goes on
    // with the save dialog, and the open dialog offers it on the next click.
    void historyFileFromOutsideGoesToTheSaveDialog() {
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
        Answer({QStringOf(dir.File("out.dbf"))});
        QCoreApplication::processEvents();
        Log.clear();
        Form->ConvertFrom(QStringOf(dir.File("in.HIS")));
        QCOMPARE(Dialogs->Asked.size(), std::size_t{1});
        QVERIFY(Dialogs->Asked[0].Kind == TFileDialog::TKind::Save);
        QCOMPARE(Log.last(), QStringLiteral("message"));
        QCOMPARE(dir.Entries(), std::vector<std::string>({"in.HIS", "out.dbf"}));
        Click();
        QCOMPARE(QStringOf(Dialogs->Asked[1].Offered), QStringOf(dir.File("in.HIS")));
    }

    // What the window adds to the recorder's texts speaks the user's
    // language; the recorder's texts stay as they are.
    void messagesInTheUsersLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cause");
        QTest::newRow("English") << "" << "History file <%1> cannot be converted: No such file or directory.";
        QTest::newRow("Chinese") << "zh_TW" << "歷史檔 <%1> 無法轉換：找不到檔案或資料夾。";
    }
    void messagesInTheUsersLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, cause);
        struct TEnglishAfterwards {
            ~TEnglishAfterwards() { host::UseLanguage(""); }
        } english;
        if (!language.isEmpty() && !std::setlocale(LC_MESSAGES, "zh_TW.UTF-8"))
            QSKIP("no zh_TW.UTF-8 locale (scripts/install-deps makes it)");
        QVERIFY(host::UseLanguage(Utf8Of(language)));
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
        Answer({QStringOf(dir.File("missing.HIS")), QStringOf(dir.File("out.dbf")), QStringOf(dir.File("in.HIS")), QStringOf(dir.File("out.dbf"))});
        Click();
        Click();
        QCOMPARE(Texts(Dialogs->Messages), QStringList({Title + " | " + cause.arg(QStringOf(dir.File("missing.HIS"))),
                                                        Title + " | 檔案 <" + QStringOf(dir.File("out.dbf")) + "> 輸出完畢!!"}));
    }

    // One that cannot be converted is said so before any dialog, with the
    // cause; nothing is written, and the window takes the next click.
    void unconvertibleHistoryFileFromOutsideAsksNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << "missing.HIS" << QByteArray() << "";
        QTest::newRow("not a history file") << "notes.HIS" << QByteArray("hello") << "shorter than its 32-byte header";
        QTest::newRow("a folder") << "folder.HIS" << QByteArray() << "";
    }
    void unconvertibleHistoryFileFromOutsideAsksNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cause);
        testkit::TTempDir dir;
        const std::string path = dir.File(Utf8Of(name));
        if (name == QStringLiteral("folder.HIS")) std::filesystem::create_directory(path);
        if (!bytes.isEmpty()) testkit::WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
        const std::vector<std::string> before = dir.Entries();
        Answer({QStringOf(dir.File("out.dbf"))});
        Form->ConvertFrom(QStringOf(path));
        QVERIFY(Dialogs->Asked.empty());
        QCOMPARE(Dialogs->Messages.size(), std::size_t{1});
        const QString message = QStringOf(Dialogs->Messages[0]);
        QVERIFY2(message.startsWith(Title + " | History file <" + QStringOf(path) + "> cannot be converted: "), qPrintable(message));
        QVERIFY2(message.contains(cause), qPrintable(message));
        QVERIFY(Dialogs->Errors.empty());
        QCOMPARE(dir.Entries(), before);
        // The next click starts from the open dialog, which does not offer
        // the refused name.
        Answer({std::nullopt});
        Click();
        QCOMPARE(Dialogs->Asked.size(), std::size_t{1});
        QVERIFY(Dialogs->Asked[0].Kind == TFileDialog::TKind::Open);
        QCOMPARE(QStringOf(Dialogs->Asked[0].Offered), QString());
    }

    // The click replaces a table without a question, and nothing else: a
    // recording or a letter that bears the name chosen stays as it is, and
    // the box says why below the recorder's fixed text.
    void clickReplacesOnlyATable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("recording");
        QTest::newRow("another recording") << "other.HIS" << true;
        QTest::newRow("a letter") << "notes.dbf" << false;
    }
    void clickReplacesOnlyATable() {
        QFETCH(QString, name);
        QFETCH(bool, recording);
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
        const std::string path = dir.File(Utf8Of(name));
        const std::vector<unsigned char> bytes = recording ? tools::BuildHisBytes(testkit::SmallHis(2, 5, 3))
                                                           : std::vector<unsigned char>{'D', 'e', 'a', 'r', '\n'};
        testkit::WriteBytes(path, bytes);

        Answer({QStringOf(dir.File("in.HIS")), QStringOf(path)});
        Click();
        QCOMPARE(Texts(Dialogs->Messages),
                 QStringList({Title + " | File <" + QStringOf(path) + "> Output Error!!\n<" + QStringOf(path) +
                              "> is there and is not a dBase table; it is left as it is (name another table)"}));
        QCOMPARE(testkit::ReadBytes(path), bytes);
        QCOMPARE(dir.Entries(), std::vector<std::string>({"in.HIS", Utf8Of(name)}));
    }

    // A table that cannot be replaced: the fixed text, then the cause,
    // which says where the finished table is kept.
    void failedClickSaysWhyBelowTheFixedText() {
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
        const std::string table = dir.File("out.dbf");
        testkit::WriteBytes(table, testkit::OldTable());
        std::filesystem::permissions(table, std::filesystem::perms::owner_read);

        Answer({QStringOf(dir.File("in.HIS")), QStringOf(table)});
        Click();
        QCOMPARE(Dialogs->Messages.size(), std::size_t{1});
        const QStringList lines = QStringOf(Dialogs->Messages[0]).split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], Title + " | File <" + QStringOf(table) + "> Output Error!!");
        QVERIFY2(lines[1].contains(QStringOf(dir.File("Buffer.dump"))), qPrintable(lines[1]));
        QCOMPARE(testkit::ReadBytes(table), testkit::OldTable());
    }

    void unwritableTargetFolder_data() {
        QTest::addColumn<bool>("missing");
        QTest::newRow("missing folder") << true;
        QTest::newRow("read-only folder") << false;
    }
    void unwritableTargetFolder() {
        QFETCH(bool, missing);
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(1, 3)));
        const std::filesystem::path target = dir.Path / "target";
        if (!missing) {
            std::filesystem::create_directory(target);
            std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            if (FILE* probe = std::fopen((target / "probe").string().c_str(), "wb")) {
                std::fclose(probe);
                QSKIP("this user writes into read-only folders");
            }
        }

        const std::string buffer = (target / "Buffer.dump").string();
        Answer({QStringOf(dir.File("in.HIS")), QStringOf((target / "out.dbf").string())});
        Click();
        QCOMPARE(Log, QStringList({"0", "message"}));
        // The fixed text, then why.
        const QString why = missing ? "No such file or directory" : "Permission denied";
        QCOMPARE(Texts(Dialogs->Messages), QStringList({Title + " | 檔案是唯讀的!!\ncreating the temporary file <" +
                                                        QStringOf(buffer) + ">: " + why}));
        QVERIFY(Gauge->isVisible());
        const std::vector<std::string> entries =
            missing ? std::vector<std::string>{"in.HIS"} : std::vector<std::string>{"in.HIS", "target"};
        QCOMPARE(dir.Entries(), entries);
        if (!missing) QVERIFY(std::filesystem::is_empty(target));
    }
};

QTEST_MAIN(tst_TForm_Main)
#include "tst_TForm_Main.moc"
