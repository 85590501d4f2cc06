// The table options dialog on Qt: its fields give the options, "Defaults"
// brings back the plain table's, the decimal comma takes the separator with
// it, and a bad value is refused in the dialog with the focus on its field.
#include "QtApplication.h"
#include "TableOptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using window::TTableOptions;
using window::TTableOptionsDialog;

// Each test builds its own dialog, works it through child widgets found by object name, and reads
// the outcome from Options(), the focus or result(). No fixture is shared, so the tests can run in
// any order. The dialog takes two arguments: the options to show at first, and a check that Ok
// consults. The first two tests pass an empty check because they never press Ok, while the last
// one passes a lambda that counts its calls.
class tst_TTableOptionsDialog : public QObject {
    Q_OBJECT

private:
    // Aborts the whole program when the name or the type doesn't match, so callers use the result
    // without a null test. Renaming a widget in the dialog therefore ends the run here instead of
    // failing one test.
    template <class T> static T* Child(QWidget* dialog, const char* name) {
        T* child = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!child) qFatal("no %s", name);
        return child;
    }

private slots:
    void fieldsGiveTheOptions() {
        TTableOptions options;
        options.From = "2024/03/18 08:00:00";
        options.Channels[3] = false;
        options.Every = TTableOptions::TEvery::Typed;
        options.TypedEvery = "15min";
        options.Aggregate = conversion::TAggregate::Last;
        options.Split = TTableOptions::TSplit::Spreadsheet;
        options.Format = conversion::TTableFormat::Csv;
        options.DecimalComma = true;
        options.Separator = "tab";
        options.IsoTime = true;
        options.PortableNames = true;
        options.OneTable = true;
        TTableOptionsDialog dialog(options, {});
        QVERIFY(dialog.Options() == options);
        // The interval is Typed, so its text field is on; the split is Spreadsheet, a fixed
        // choice, so the field for a typed one stays off.
        QVERIFY(Child<QLineEdit>(&dialog, "TypedEvery")->isEnabled());
        QVERIFY(!Child<QLineEdit>(&dialog, "TypedSplit")->isEnabled());

        Child<QPushButton>(&dialog, "Defaults")->click();
        QVERIFY(dialog.Options() == TTableOptions{});
        QVERIFY(!Child<QCheckBox>(&dialog, "OneTable")->isChecked());
        // The plain table's choices leave the others' fields off.
        QVERIFY(!Child<QComboBox>(&dialog, "Aggregate")->isEnabled());
        QVERIFY(!Child<QLineEdit>(&dialog, "Separator")->isEnabled());

        Child<QRadioButton>(&dialog, "Format1")->click();
        QVERIFY(Child<QLineEdit>(&dialog, "Separator")->isEnabled());
        Child<QCheckBox>(&dialog, "DecimalComma")->click();
        QCOMPARE(Child<QLineEdit>(&dialog, "Separator")->text(), QStringLiteral(";"));
        Child<QCheckBox>(&dialog, "DecimalComma")->click();
        QCOMPARE(Child<QLineEdit>(&dialog, "Separator")->text(), QStringLiteral(","));
        // A separator typed by hand survives the decimal comma. The two clicks above swapped ","
        // for ";" and back, leaving the box unchecked, so the next click checks it again, this
        // time with "|" in the field.
        Child<QLineEdit>(&dialog, "Separator")->setText(QStringLiteral("|"));
        Child<QCheckBox>(&dialog, "DecimalComma")->click();
        QCOMPARE(Child<QLineEdit>(&dialog, "Separator")->text(), QStringLiteral("|"));
    }

    // Each label's access key takes the focus to its control, a choice's
    // chooses it too; the channels' group takes it to the first channel.
    void accessKeysReachTheControls_data() {
        // The key travels as an int and is cast back to Qt::Key when pressed; the row "10 min",
        // for instance, sends Alt+0 and expects the focus on Every4.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("control");
        QTest::newRow("From") << int(Qt::Key_F) << "From";
        QTest::newRow("To") << int(Qt::Key_T) << "To";
        QTest::newRow("channels") << int(Qt::Key_C) << "Channel1";
        QTest::newRow("1 s") << int(Qt::Key_1) << "Every1";
        QTest::newRow("10 min") << int(Qt::Key_0) << "Every4";
        QTest::newRow("aggregate") << int(Qt::Key_B) << "Aggregate";
        QTest::newRow("N") << int(Qt::Key_N) << "Split2";
        QTest::newRow("workbook") << int(Qt::Key_K) << "Format2";
        QTest::newRow("separator") << int(Qt::Key_P) << "Separator";
        QTest::newRow("one table") << int(Qt::Key_A) << "OneTable";
    }
    void accessKeysReachTheControls() {
        QFETCH(int, key);
        QFETCH(QString, control);
        TTableOptions options;
        // Aggregate and Separator are disabled under the default options, and a disabled widget
        // can't take the focus. An interval and the Csv format turn them on for the rows that aim
        // at them.
        options.Every = TTableOptions::TEvery::Minute;
        options.Format = conversion::TTableFormat::Csv;
        TTableOptionsDialog dialog(options, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // No row expects this button, so finding the focus on the expected control proves that the
        // key moved it.
        Child<QPushButton>(&dialog, "Defaults")->setFocus();
        QTest::keyClick(&dialog, Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), control);
        // Applies to the rows that end on a radio button, such as Every1 or Format2; for other
        // controls the cast gives null and the check is skipped.
        if (auto* choice = qobject_cast<QRadioButton*>(QApplication::focusWidget())) QTRY_VERIFY(choice->isChecked());
    }

    void aBadValueIsRefusedInTheDialog() {
        int asked = 0;
        TTableOptionsDialog dialog(TTableOptions{}, [&](const TTableOptions& options) -> std::optional<window::TOptionsRefusal> {
            ++asked;
            if (options.To == "soon") return window::TOptionsRefusal{window::TOptionField::To, "To: \"soon\" is bad"};
            return std::nullopt;
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* to = Child<QLineEdit>(&dialog, "To");
        to->setText(QStringLiteral("soon"));
        Child<QPushButton>(&dialog, "Ok")->click();
        QCOMPARE(asked, 1);
        QVERIFY(dialog.isVisible());
        // Rejected is also the result a QDialog holds before it is finished, so it is the
        // visibility check above that shows the dialog stayed open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        auto* refusal = Child<QLabel>(&dialog, "Refusal");
        QVERIFY(refusal->isVisible());
        QCOMPARE(refusal->text(), QStringLiteral("To: \"soon\" is bad"));
        // Polled because the focus widget is null until the window is active, and the wait above
        // was only for its exposure.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(to));

        to->clear();
        Child<QPushButton>(&dialog, "Ok")->click();
        // The second Ok asks the check again instead of keeping the earlier refusal, and the
        // emptied field passes.
        QCOMPARE(asked, 2);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(tst_TTableOptionsDialog)
#include "tst_TTableOptionsDialog.moc"
