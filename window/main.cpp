// Start-up: the application, its one window, the event loop. The program
// always ends with exit code 0; an error that escapes start-up is shown by
// the application's error display first.
#include "Application.h"
#include "QtUserDialogs.h"
#include "Unit_main.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    window::TQtUserDialogs dialogs;
    try {
        window::TForm_Main Form_Main(dialogs);
        Form_Main.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        window::ShowException(nullptr, dialogs, error);
    }
    return 0;
}
