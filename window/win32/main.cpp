// Start-up: the application in the user's language, its one window, the
// message loop. A history file named on the command line ("Open with", a file
// dropped on the program's icon) goes straight on to the save dialog. The
// program always ends with exit code 0; an error that escapes start-up is
// shown by the application's error display first.
// --version and --help print and exit, as does an unknown option (exit code
// 2), before any window is made (ProgramOutput.h says where the text goes).
#include "Application.h"
#include "CommandLine.h"
#include "ProgramOutput.h"
#include "Unit_main.h"
#include "Win32Text.h"
#include "Win32UserDialogs.h"
#include "host/Language.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

// The command line after the program's name, in UTF-8.
std::vector<std::string> Arguments() {
    std::vector<std::string> arguments;
    int argc = 0;
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        for (int i = 1; i < argc; ++i) arguments.push_back(host::Utf8Of(argv[i]));
        LocalFree(argv);
    }
    return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using TRequest = window::TCommandLine::TRequest;
    host::StartTranslation();
    const window::TCommandLine line = window::ParseCommandLine(Arguments());
    switch (line.Request) {
    case TRequest::Version:
        return window::PrintForUser(window::VersionText(), false) ? 0 : 1;
    case TRequest::Help:
        return window::PrintForUser(window::HelpText(), false) ? 0 : 1;
    case TRequest::UsageError:
        window::PrintForUser(window::UsageErrorText(line.Problem), true);
        return base::ExitUsage;
    case TRequest::Window:
        break;
    }

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    window::TWin32UserDialogs dialogs;
    try {
        window::TForm_Main Form_Main(dialogs);
        dialogs.SetOwner(Form_Main.Handle());
        Form_Main.Show();
        if (!line.HistoryPath.empty()) Form_Main.ConvertWhenShown(line.HistoryPath);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    } catch (const std::exception& error) {
        dialogs.ShowError(window::ApplicationTitle(), window::WithFullStop(error.what()));
    }
    return 0;
}
