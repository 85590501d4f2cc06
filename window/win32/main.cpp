// Start-up: the application in the user's language, its one window, the
// message loop. A history file named on the command line ("Open with", a file
// dropped on the program's icon) goes straight on to the save dialog. The
// program always ends with exit code 0; an error that escapes start-up is
// shown by the application's error display first.
#include "Application.h"
#include "Unit_main.h"
#include "Win32Text.h"
#include "Win32UserDialogs.h"
#include "host/Language.h"

#include <commctrl.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    host::StartTranslation();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    window::TWin32UserDialogs dialogs;
    try {
        window::TForm_Main Form_Main(dialogs);
        dialogs.SetOwner(Form_Main.Handle());
        Form_Main.Show();
        int argc = 0;
        if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
            const std::wstring history = argc > 1 ? argv[1] : L"";
            LocalFree(argv);
            if (!history.empty()) Form_Main.ConvertFrom(host::Utf8Of(history.c_str()));
        }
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
