// The file dialogs' own rules: the default extension, the filter as Qt
// shows it, and the name kept for the next time.
#include "FileDialog.h"
#include "QtApplication.h"
#include "QtUserDialogs.h"
#include "UserDialogs.h"

#include <QFileDialog>
#include <QtTest>

namespace {

// Stands in for the user, so that TFileDialog runs without a window. It replies to the file name
// question with a prepared answer and notes the name it was offered; the other questions are
// answered as if cancelled, and messages are swallowed.
class TOneAnswer : public window::TUserDialogs {
public:
    // Two kinds of refusal differ here: no value means the dialog was cancelled, an empty string
    // that it was accepted without a name.
    std::optional<std::string> Answer;
    std::string Offered;
    std::optional<std::string> AskFileName(const window::TFileDialog& dialog) override {
        Offered = dialog.FileName;
        return Answer;
    }
    std::optional<std::vector<std::string>> AskFileNames(const window::TFileDialog&) override { return std::nullopt; }
    std::optional<std::string> AskFolder(const window::TFolderDialog&) override { return std::nullopt; }
    void ShowMessage(const std::string&, const std::string&) override {}
    void ShowError(const std::string&, const std::string&) override {}
    std::optional<window::TTableOptions> AskTableOptions(const window::TTableOptions&, const TOptionsCheck&) override {
        return std::nullopt;
    }
    window::TLookAnswer ShowRecording(window::TRecordingView&, const std::function<void()>&) override {
        return window::TLookAnswer::Closed;
    }
};

}  // namespace

class tst_TFileDialog : public QObject {
    Q_OBJECT

private slots:
    // The rows look for a dot only behind the last separator, and any extension found there is
    // kept, even if it is not the default one.
    void defaultExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");
        QTest::newRow("none") << "/data/out" << "/data/out.dbf";
        QTest::newRow("has one") << "/data/out.dbf" << "/data/out.dbf";
        QTest::newRow("has another") << "/data/out.txt" << "/data/out.txt";
        QTest::newRow("dot only in the folder") << "/data.d/out" << "/data.d/out.dbf";
        // The backslash has to count as a separator on every system, or the dot in data.d would
        // pass for an extension.
        QTest::newRow("Windows folder with a dot") << "C:\\data.d\\out" << "C:\\data.d\\out.dbf";
        QTest::newRow("empty") << "" << "";
    }
    void defaultExtension() {
        QFETCH(QString, name);
        QFETCH(QString, result);
        QCOMPARE(window::QStringOf(window::WithDefaultExt(window::Utf8Of(name), "dbf")), result);
        // Without a default extension each name in the table must come back untouched.
        QCOMPARE(window::QStringOf(window::WithDefaultExt(window::Utf8Of(name), "")), name);
    }

    // A filter is a row of label and pattern pairs divided by bars. Qt wants one string per pair,
    // with the patterns in brackets and spaces for the semicolons, so B|*.b;*.c becomes B (*.b
    // *.c).
    void filtersForQt_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("history") << "History File (*.HIS)|*.HIS;*.his"
                                 << QStringList{"History File (*.HIS) (*.HIS *.his)"};
        QTest::newRow("table") << "DBF File (*.dbf)|*.dbf" << QStringList{"DBF File (*.dbf) (*.dbf)"};
        QTest::newRow("two pairs") << "A|*.a|B|*.b;*.c" << QStringList{"A (*.a)", "B (*.b *.c)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void filtersForQt() {
        QFETCH(QString, filter);
        QFETCH(QStringList, filters);
        QCOMPARE(window::QtNameFilters(filter), filters);
    }

    // The three steps share one dialog and build on each other: the name completed in the first is
    // what the second must offer and keep.
    void keepsTheLastChosenName() {
        TOneAnswer dialogs;
        window::TFileDialog dialog(window::TFileDialog::TKind::Save, dialogs);
        dialog.DefaultExt = "dbf";
        dialogs.Answer = "/data/out";
        QVERIFY(dialog.Execute());
        QCOMPARE(dialog.FileName, std::string("/data/out.dbf"));

        dialogs.Answer = std::nullopt;  // cancelled: the name stays
        QVERIFY(!dialog.Execute());
        QCOMPARE(dialogs.Offered, std::string("/data/out.dbf"));
        QCOMPARE(dialog.FileName, std::string("/data/out.dbf"));

        dialogs.Answer = std::string();  // accepted without a name
        QVERIFY(!dialog.Execute());
    }

    // A remembered name whose folder is gone comes back unchanged from the
    // real dialog, accepted as offered.
    void offeredNameKeepsAMissingFolder() {
        const QString home = QDir::tempPath();
        // The process id keeps the folder name apart from that of other runs, so it can be
        // expected not to exist.
        const QString name = home + QStringLiteral("/gone-%1/deeper/abc_out.dbf").arg(QCoreApplication::applicationPid());
        const window::TOfferedName offered = window::OfferedName(name);
        // The offer splits the path differently from the usual folder and file: the folder must
        // exist, and the name carries the missing rest, so that joining them gives the full path
        // again.
        QCOMPARE(QDir(offered.Folder).absoluteFilePath(offered.Name), name);
        QVERIFY(QDir(offered.Folder).exists());

        window::TQtUserDialogs dialogs;
        window::TFileDialog dialog(window::TFileDialog::TKind::Save, dialogs);
        dialog.FileName = window::Utf8Of(name);
        // Execute does not return while the dialog is open, so the answer has to be queued before
        // it. The timer fires in the dialog's own event loop and accepts the top-level windows
        // that are dialogs.
        QTimer::singleShot(0, [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QDialog*>(widget)) box->accept();
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(window::QStringOf(dialog.FileName), name);
    }
};

// The real dialog in the last test needs the QApplication that this main sets up.
QTEST_MAIN(tst_TFileDialog)
#include "tst_TFileDialog.moc"
