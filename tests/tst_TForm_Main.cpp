// The Qt face's window: how it is laid out, and what it shows of the
// shared steps (MainFormTest) when its button is clicked, the dialogs and
// message boxes answered by TAnsweringDialogs instead of a person: the
// gauge's paints, its events during a long run, the boxes of a click that
// fails.
#include "AnsweringDialogs.h"
#include "QtApplication.h"
#include "ReferenceConversion.h"
#include "TCGauge.h"
#include "TSpeedButton.h"
#include "TestKit.h"
#include "Unit_main.h"

#include <QtTest>

#include <filesystem>

using window::TCGauge;
using window::TForm_Main;
using testkit::TAnsweringDialogs;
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
    // Borrows both arguments: the gauge belongs to the form, and the log is the test's own list,
    // which the dialogs write to as well. That one shared list is what lets a test compare the
    // order of paints and message boxes.
    TGaugeWatcher(TCGauge* gauge, QStringList& log) : Gauge(gauge), Log(log) { gauge->installEventFilter(this); }

protected:
    // The filter sees an event before the gauge handles it, and returning false passes it on. A
    // paint is logged with the progress held at that moment: two paints at one percentage give two
    // entries, and a percentage that was set but not painted gives none.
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
    // The target is borrowed and must be alive here. Qt drops an event filter when the filter
    // object is destroyed, so a counter on the stack stops counting at the end of its test, before
    // the locals that `seen` captures by reference are gone, provided they are declared first.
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

    // Clears the log only after the pending events are handled, so a late paint of the opening
    // window cannot land in front of the entries of the click. Answers have to be queued before
    // this call.
    void Click() {
        QCoreApplication::processEvents();  // nothing of the opening left to paint
        Log.clear();
        Press();
    }
    // The bare click, without handling events first. longRunRepaintsAndStopsWhenClosed needs it:
    // its zero timer is already queued, and the processEvents in Click would fire it before the
    // run starts.
    void Press() {
        QTest::mouseClick(Form->findChild<window::TSpeedButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    }
    // Replaces whatever answers an earlier click left unused; the order is that in which the
    // dialogs will open. std::nullopt stands for a cancelled dialog, while an empty string is a
    // dialog accepted with no name, and the conversion below keeps the two apart.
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
        // Waiting for exposure comes before the watcher is installed, so the window's first Show
        // is not logged and later logs start from a known state. A failed check here ends init,
        // and Qt Test then skips the row.
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Gauge = Form->findChild<TCGauge*>(QStringLiteral("CGauge_Progress"));
        QVERIFY(Gauge);
        Watcher = std::make_unique<TGaugeWatcher>(Gauge, Log);
    }
    // Goes against the order of init: the watcher first, since it points to the form's gauge and
    // could otherwise log the window's closing, then the form, and last the dialogs it uses.
    void cleanup() {
        Watcher.reset();
        Form.reset();
        Dialogs.reset();
    }

    // Checks the opening state before a click. The numbers fit together: the gauge at y 165 with
    // height 13 ends at 178, the window's height, and spans its full width of 237; the button ends
    // at 8 + 150 = 158, seven pixels above the gauge.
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

    // One click through the real button, the dialogs answered: each whole
    // percentage the steps set is on the screen before the next record.
    void clickConvertsWithTheGaugeMoving() {
        testkit::TTempDir dir;
        const tools::TGeneratedHis his = testkit::SmallHis(3, 3);
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), his));
        const QString table = QStringOf(dir.File("out.dbf"));

        Answer({QStringOf(dir.File("in.HIS")), table});
        Click();
        // Visible at 0 since the window opened (painted with the window once
        // the dialogs are closed).
        QCOMPARE(Log, QStringList({"0", "33", "66", "100", "0", "hidden", "message"}));
        QCOMPARE(Texts(Dialogs->Messages), QStringList({Title + " | 檔案 <" + table + "> 輸出完畢!!"}));
        QVERIFY(Dialogs->Errors.empty());
        QCOMPARE(testkit::ReadBytes(Utf8Of(table)), tools::ReferenceConversion(tools::BuildHisBytes(his)).Bytes);
        QCOMPARE(dir.Entries(), std::vector<std::string>({"in.HIS", "out.dbf"}));

        // The next click shows the gauge anew.
        Answer({QStringOf(dir.File("in.HIS")), table});
        Click();
        QCOMPARE(Log, QStringList({"shown", "33", "66", "100", "0", "hidden", "message"}));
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

// Supplies main with a QApplication and runs the private slots. The .moc file included next is
// needed because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(tst_TForm_Main)
#include "tst_TForm_Main.moc"
