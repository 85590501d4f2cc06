// The Qt face's additions: the menu that offers them and the note of the
// table options chosen on the gauge strip, with the dialogs answered by
// TAnsweringDialogs. What the additions' steps do is in MainFormTest.
#include "AnsweringDialogs.h"
#include "FormDesign.h"
#include "QtApplication.h"
#include "TCGauge.h"
#include "TestKit.h"
#include "Unit_main.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>
#include <QtTest>

using testkit::TAnsweringDialogs;
using window::QStringOf;
using window::TForm_Main;
using window::TTableOptions;

class tst_TForm_Main_Additions : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TAnsweringDialogs> Dialogs;
    std::unique_ptr<TForm_Main> Form;
    window::TCGauge* Gauge = nullptr;
    // The strip in the window that names the options in force. Like the gauge it is owned by the
    // form, so both pointers are stale after cleanup.
    QLabel* Note = nullptr;

    void Answer(std::initializer_list<std::string> answers) {
        Dialogs->Answers.clear();
        for (const std::string& answer : answers) Dialogs->Answers.push_back(answer);
    }
    // Queues one answer for the options dialog and opens it through the menu. Values the dialog
    // accepts stay in force for later clicks in the same test; refused ones end up in Refusals and
    // change nothing. The argument is the complete set, so a second call drops what the first one
    // chose.
    void Choose(const TTableOptions& options) {
        Dialogs->OptionAnswers = {options};
        Command(window::TMenuCommand::TableOptions);
    }
    // The menu's item for `command`, clicked.
    void Command(window::TMenuCommand command) {
        // The command's number is used as the position in the menu, so the order of TMenuCommand
        // and the order of the menu's items must stay the same. An added command belongs at the
        // same place in both.
        const QList<QAction*> actions = Form->AdditionsMenu()->actions();
        actions.at(static_cast<int>(command))->trigger();
    }
    void Click() {
        QTest::mouseClick(Form->findChild<QWidget*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    }

private slots:
    void init() {
        Dialogs = std::make_unique<TAnsweringDialogs>([](const char*) {});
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
        QCOMPARE(texts,
                 QStringList({"&Table options…", "Convert se&veral files…", "&Look at a recording…", "About &HisToDbf"}));
        QVERIFY(!Note->isVisible());
    }

    // The Menu key and Shift+F10 bring up the menu of additions at the
    // button's corner, as a right-click does where it is.
    void theKeyboardBringsUpTheMenu_data() {
        QTest::addColumn<bool>("menuKey");
        // The Menu key comes as the system's request for a context menu.
        QTest::newRow("Menu") << true;
        QTest::newRow("Shift+F10") << false;
    }
    void theKeyboardBringsUpTheMenu() {
        QFETCH(bool, menuKey);
        QMenu* menu = Form->AdditionsMenu();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QPoint shownAt;
        QTimer watch;
        connect(&watch, &QTimer::timeout, menu, [&] {
            if (!menu->isVisible()) return;
            shownAt = menu->pos();
            menu->close();
        });
        watch.start(20);
        if (menuKey) {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), Form->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(Form.get(), &request);
        } else {
            QTest::keyClick(Form.get(), Qt::Key_F10, Qt::ShiftModifier);
        }
        QTRY_VERIFY(!shownAt.isNull());
        QCOMPARE(shownAt, Form->mapToGlobal(QPoint(window::design::ButtonRect.Left, window::design::ButtonRect.Top)));
        QVERIFY(Dialogs->OptionsShown.empty());
    }

    // Options chosen: the note lies on the gauge strip, the whole line as
    // its tip, before the click and again after the run; the message names
    // the options. The defaults take the note away.
    void theOptionsNoteLiesOnTheGaugeStrip() {
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(4, 350)));
        TTableOptions options;
        options.Every = TTableOptions::TEvery::Minute;
        options.Aggregate = conversion::TAggregate::Max;
        Choose(options);
        const QString line = QStringLiteral("Table options: one record per 1min (maximum)");
        QVERIFY(Note->isVisible());
        QCOMPARE(Note->geometry(), Gauge->geometry());
        QCOMPARE(Note->toolTip(), line);

        Answer({dir.File("in.HIS"), dir.File("out.dbf")});
        Click();
        QCOMPARE(Dialogs->Messages.size(), std::size_t{1});
        QVERIFY2(QStringOf(Dialogs->Messages[0]).contains(line), Dialogs->Messages[0].c_str());
        QVERIFY(Dialogs->Errors.empty());
        QVERIFY(Note->isVisible());
        QCOMPARE(dir.Entries(), std::vector<std::string>({"in.HIS", "out.dbf"}));

        Choose(TTableOptions{});
        QVERIFY(!Note->isVisible());
    }

    // Local files dragged onto the window are taken whatever they are; the
    // steps convert the history files among them and name the others, also
    // when nothing else was dropped.
    void droppedFilesAreTakenAndTheOthersNamed_data() {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<bool>("converted");
        QTest::newRow("nothing but other files") << QStringList({"notes.txt", "data.csv"}) << false;
        QTest::newRow("a history file among them") << QStringList({"notes.txt", "in.HIS"}) << true;
    }
    void droppedFilesAreTakenAndTheOthersNamed() {
        QFETCH(QStringList, dropped);
        QFETCH(bool, converted);
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(2, 30)));
        Answer({dir.File("out.dbf")});
        QMimeData data;
        QList<QUrl> urls;
        std::vector<std::string> others;
        for (const QString& name : dropped) {
            const std::string path = dir.File(window::Utf8Of(name));
            urls << QUrl::fromLocalFile(QStringOf(path));
            if (!name.endsWith(QStringLiteral(".HIS"))) others.push_back(path);
        }
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &drop);
        QVERIFY(drop.isAccepted());
        QTRY_COMPARE(Dialogs->Messages.size(), std::size_t{converted ? 2u : 1u});
        const std::string& last = Dialogs->Messages.back();
        const std::string named = " | " + window::LeftOutMessage(others, !converted);
        QVERIFY2(last.size() > named.size() && last.compare(last.size() - named.size(), named.size(), named) == 0,
                 last.c_str());
        QCOMPARE(Dialogs->Asked.size(), std::size_t{converted ? 1u : 0u});
        QCOMPARE(dir.Entries(), converted ? std::vector<std::string>({"in.HIS", "out.dbf"})
                                          : std::vector<std::string>({"in.HIS"}));
    }

    // A note longer than the strip is cut short there; the pointer over it
    // shows all of it, also while another window is the active one (the
    // window stays on top of the others).
    void theWholeNoteShowsAsATip() {
        TTableOptions options;
        options.Channels = {true, false, true, true, false, false, false, false, false, false, false, false};
        options.Every = TTableOptions::TEvery::Minute;
        options.Split = TTableOptions::TSplit::Spreadsheet;
        options.IsoTime = true;
        Choose(options);
        const QString line = QStringLiteral("Table options: channels 1,3,4, one record per 1min (mean), at most "
                                            "1,048,575 records per table, ISO times");
        QVERIFY(Note->isVisible());
        QVERIFY(Note->text() != line);
        QWidget other;
        other.setGeometry(0, 0, 50, 50);
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QTest::mouseMove(Note, Note->rect().center() - QPoint(2, 0));
        QTest::mouseMove(Note, Note->rect().center());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), line);
        QToolTip::hideText();
    }
};

// Generates main with a QApplication, which the widgets need, and runs the tests in the order of
// their declaration. The include after it brings in the meta-object code for the Q_OBJECT class
// defined in this .cpp.
QTEST_MAIN(tst_TForm_Main_Additions)
#include "tst_TForm_Main_Additions.moc"
