// Start-up: the application in the user's language, its one window, the event
// loop. A history file named on the command line goes straight on to the save
// dialog. The program ends with exit code 0; an error that escapes start-up is
// shown by the application's error display first. Ended by SIGINT, SIGTERM or
// SIGHUP (logging out), it first stops a run in progress cleanly, then exits
// with 128 + the signal's number.
// --version and --help print and exit, without a display; an unknown option
// is a usage error.
#include "Application.h"
#include "CommandLine.h"
#include "QtApplication.h"
#include "QtUserDialogs.h"
#include "Unit_main.h"
#include "host/StopSignals.h"
#include "host/Language.h"

#include <QApplication>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

// The command line as Qt has left it: without the program's name and
// without Qt's own options (-platform, -style ...), which it has taken.
std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

// Prints what the command line asked for; false when it asked for the window.
bool Printed(const window::TCommandLine& line, int& status) {
    using TRequest = window::TCommandLine::TRequest;
    if (line.Request == TRequest::Window) return false;
    if (line.Request == TRequest::UsageError) {
        std::fputs(window::UsageErrorText(line.Problem).c_str(), stderr);
        status = base::ExitUsage;
        return true;
    }
    std::fputs((line.Request == TRequest::Version ? window::VersionText() : window::HelpText()).c_str(), stdout);
    status = std::fflush(stdout) == 0 ? 0 : 1;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // --version and --help need no display: they are answered before Qt
    // looks for one. Everything else once Qt has taken its own options.
    host::StartTranslation();
    int status = 0;
    if (const window::TCommandLine early = window::ParseCommandLine(Arguments(argc, argv));
        early.Request != window::TCommandLine::TRequest::UsageError && Printed(early, status))
        return status;
    QApplication application(argc, argv);
    // The window's desktop entry, so that docks and task bars show its
    // icon and name (on X11 with the entry's StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral(HIS2DBF_APP_ID));
    QTranslator qtTexts;
    window::InstallQtTranslations(qtTexts, host::SpokenLanguage());
    const window::TCommandLine line = window::ParseCommandLine(Arguments(argc, argv));
    if (Printed(line, status)) return status;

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
        if (!line.HistoryPath.empty()) {
            const QString history = QString::fromLocal8Bit(line.HistoryPath.c_str());
            QTimer::singleShot(0, &Form_Main, [&Form_Main, history] { Form_Main.ConvertFrom(history); });
        }
        QApplication::exec();
    } catch (const std::exception& error) {
        dialogs.ShowError(window::Utf8Of(window::ApplicationTitle()), window::WithFullStop(error.what()));
    }
    return host::StopSignal() != 0 ? host::StopExitStatus() : 0;
}
