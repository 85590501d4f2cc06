// Start-up: the application, its one window, the event loop. The program
// ends with exit code 0; an error that escapes start-up is shown by the
// application's error display first. Ended by SIGINT, SIGTERM or SIGHUP
// (logging out), it first stops a run in progress cleanly, then exits with
// 128 + the signal's number.
#include "Application.h"
#include "QtUserDialogs.h"
#include "Unit_main.h"
#include "host/StopSignals.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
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
        Form_Main.StopRequested = [] { return host::StopSignal() != 0; };
        Form_Main.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        window::ShowException(nullptr, dialogs, error);
    }
    return host::StopSignal() != 0 ? host::StopExitStatus() : 0;
}
