// The file dialogs' own rules: the default extension, the filter as Qt
// shows it, and the name kept for the next time.
#include "FileDialog.h"
#include "UserDialogs.h"

#include <QtTest>

namespace {

class TOneAnswer : public window::TUserDialogs {
public:
    std::optional<QString> Answer;
    QString Offered;
    std::optional<QString> AskFileName(QWidget*, const window::TFileDialog& dialog) override {
        Offered = dialog.FileName;
        return Answer;
    }
    void ShowMessage(QWidget*, const QString&, const QString&) override {}
    void ShowError(QWidget*, const QString&, const QString&) override {}
};

}  // namespace

class tst_TFileDialog : public QObject {
    Q_OBJECT

private slots:
    void defaultExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");
        QTest::newRow("none") << "/data/out" << "/data/out.dbf";
        QTest::newRow("has one") << "/data/out.dbf" << "/data/out.dbf";
        QTest::newRow("has another") << "/data/out.txt" << "/data/out.txt";
        QTest::newRow("dot only in the folder") << "/data.d/out" << "/data.d/out.dbf";
        QTest::newRow("empty") << "" << "";
    }
    void defaultExtension() {
        QFETCH(QString, name);
        QFETCH(QString, result);
        QCOMPARE(window::WithDefaultExt(name, QStringLiteral("dbf")), result);
        QCOMPARE(window::WithDefaultExt(name, QString()), name);
    }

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

    void keepsTheLastChosenName() {
        TOneAnswer dialogs;
        window::TFileDialog dialog(window::TFileDialog::TKind::Save, dialogs, nullptr);
        dialog.DefaultExt = QStringLiteral("dbf");
        dialogs.Answer = QStringLiteral("/data/out");
        QVERIFY(dialog.Execute());
        QCOMPARE(dialog.FileName, QStringLiteral("/data/out.dbf"));

        dialogs.Answer = std::nullopt;  // cancelled: the name stays
        QVERIFY(!dialog.Execute());
        QCOMPARE(dialogs.Offered, QStringLiteral("/data/out.dbf"));
        QCOMPARE(dialog.FileName, QStringLiteral("/data/out.dbf"));

        dialogs.Answer = QString();  // accepted without a name
        QVERIFY(!dialog.Execute());
    }
};

QTEST_MAIN(tst_TFileDialog)
#include "tst_TFileDialog.moc"
