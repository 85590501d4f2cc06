// Start-up: the application in the user's language, its one window, the event
// loop. A history file named on the command line goes straight on to the save
// dialog. The program ends with exit code 0; an error that escapes start-up is
// shown by the application's error display first. Ended by SIGINT, SIGTERM or
// SIGHUP (logging out), it first stops a run in progress cleanly, then exits
// with 128 + the signal's number.
#include "Application.h"
#include "QtApplication.h"
#include "QtUserDialogs.h"
#include "Unit_main.h"
#include "StopSignals.h"
#include "host/Language.h"

#include <QApplication>
#include <QTimer>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    host::StartTranslation();
    QTranslator qtTexts;
    window::InstallQtTranslations(qtTexts, host::SpokenLanguage());
    window::TQtUserDialogs dialogs;
    host::CatchStopSignals();
    // A run sees the signal itself; between runs (the event loop runs only
    // then) this ends the program, closing any dialog that is open.
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, [] {
        if (host::StopSignal() != 0) QApplication::exit(host::StopExitStatus());
    });
    stopWatch.start(200);
    try {
        window::TForm_Main Form_Main(dialogs);
        Form_Main.Steps().StopSignalled = [] { return host::StopSignal() != 0; };
        dialogs.SetOwner(&Form_Main);
        Form_Main.show();
        const QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() > 1) {
            const QString history = arguments[1];
            QTimer::singleShot(0, &Form_Main, [&Form_Main, history] { Form_Main.ConvertFrom(history); });
        }
        QApplication::exec();
    } catch (const std::exception& error) {
        dialogs.ShowError(window::S(window::ApplicationTitle()), window::WithFullStop(error.what()));
    }
    return host::StopSignal() != 0 ? host::StopExitStatus() : 0;
}
