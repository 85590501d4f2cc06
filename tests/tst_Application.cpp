// The application's title, from the program file, the error display's
// full stop, and Qt's own texts in the program's language.
#include "Application.h"
#include "QtApplication.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and its partner
// runs once per row, fetching the columns by the names given there.
class tst_Application : public QObject {
    Q_OBJECT

private slots:
    // Together the rows fix the order of the steps: drop the folder, cut at the first dot, then
    // lower the case of everything but the first letter.
    void titleOfProgramFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("folder dropped, extension cut") << "/usr/local/bin/HisToDbf.exe" << "Histodbf";
        QTest::newRow("capitals") << "C:/Tools/HISTODBF.EXE" << "Histodbf";
        QTest::newRow("no extension") << "/opt/HisToDbf" << "Histodbf";
        // The folder has a dot as well, so cutting before the folder is dropped would go wrong.
        // Conv.Main.exe is left, and its first dot gives Conv.
        QTest::newRow("cut at the first dot") << "/opt/his.d/Conv.Main.exe" << "Conv";
        QTest::newRow("first letter kept as it is") << "/bin/xConverter" << "xconverter";
        QTest::newRow("beyond ASCII") << "/bin/ÉCRAN.exe" << "Écran";
        QTest::newRow("no folder") << "Abc" << "Abc";
        QTest::newRow("nothing before the dot") << "/bin/.hidden" << "";
        QTest::newRow("first letter beyond ASCII") << "/bin/Ärger.BIN" << "Ärger";
    }
    void titleOfProgramFile() {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QCOMPARE(window::ApplicationTitleOf(file), title);
    }

    // The test's executable must therefore be called tst_application, in any case after the first
    // letter and with any extension.
    void titleOfThisProgram() {
        // Taken from the running program's file, whatever it is called.
        QCOMPARE(window::ApplicationTitle(), QStringLiteral("tst_application"));
    }

    // The rows show that a full stop is added only when the last character sorts after the full
    // stop itself, 0x2E. The comma, 0x2C, gets none, while the slash, 0x2F, and the digit 5, 0x35,
    // do.
    void fullStop_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date error") << "Invalid argument to date encode" << "Invalid argument to date encode.";
        QTest::newRow("time error") << "Invalid argument to time encode" << "Invalid argument to time encode.";
        QTest::newRow("ends in a full stop") << "Done." << "Done.";
        QTest::newRow("exclamation marks sort below") << "Error!!" << "Error!!";
        QTest::newRow("comma sorts below") << "list," << "list,";
        QTest::newRow("hyphen sorts below") << "a-" << "a-";
        QTest::newRow("space sorts below") << "gap " << "gap ";
        QTest::newRow("slash sorts above") << "a/" << "a/.";
        QTest::newRow("digit") << "code 5" << "code 5.";
        // In UTF-8 this text ends in a byte above 0x7F, which would be negative as a signed char
        // and sort below the full stop; the row holds it to the unsigned order.
        QTest::newRow("Chinese") << "檔案" << "檔案.";
        // There is no last character to look at, so the text must come back empty.
        QTest::newRow("empty") << "" << "";
    }
    void fullStop() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(window::QStringOf(window::WithFullStop(window::Utf8Of(text))), shown);
    }

    // The buttons of the standard dialogs in Chinese where Debian's
    // qt6-translations-l10n is installed; English without a language.
    void qtTextsInTheProgramsLanguage() {
        QTranslator english;
        QVERIFY(!window::InstallQtTranslations(english, ""));
        QTranslator unknown;
        QVERIFY(!window::InstallQtTranslations(unknown, "xx_XX"));
        // Both attempts above installed nothing, so the box shows the English text built into Qt.
        QMessageBox box(QMessageBox::NoIcon, "Histodbf", "text", QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));

        // A skip leaves the function here, after the English checks have already counted.
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_TW.qm"))
            QSKIP("Qt's Chinese texts are not installed (Debian: qt6-translations-l10n)");
        QTranslator chinese;
        QVERIFY(window::InstallQtTranslations(chinese, "zh_TW"));
        QMessageBox translated(QMessageBox::NoIcon, "Histodbf", "text", QMessageBox::Ok | QMessageBox::Cancel);
        const QString ok = translated.button(QMessageBox::Ok)->text();
        const QString cancel = translated.button(QMessageBox::Cancel)->text();
        // The button texts are already copied, so the translator goes before the comparisons; a
        // QCOMPARE that fails returns at once and would not reach a removal placed below it.
        QCoreApplication::removeTranslator(&chinese);
        QCOMPARE(ok, QStringLiteral("確定"));
        QCOMPARE(cancel, QStringLiteral("取消"));
    }
};

// Message boxes need a QApplication, which this macro's main creates. The moc file is included
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_Application)
#include "tst_Application.moc"
