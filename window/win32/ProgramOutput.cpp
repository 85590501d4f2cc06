#include "ProgramOutput.h"

#include "MessageBoxes.h"
#include "Win32Text.h"

namespace window {

namespace {

// Lines end in CR LF on Windows, in files and on a console alike.
std::string WithCrLf(const std::string& text) {
    std::string lines;
    for (char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return lines;
}

bool WriteToConsole(HANDLE console, const std::wstring& text) {
    DWORD written = 0;
    return WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

// A console in UTF-16, which shows every script; files and pipes in UTF-8.
bool WriteTo(HANDLE handle, const std::string& text) {
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) return WriteToConsole(handle, Wide(text));
    DWORD written = 0;
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

}  // namespace

bool PrintForUser(const std::string& text, bool error) {
    const std::string lines = WithCrLf(text);
    const HANDLE handed = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (handed != nullptr && handed != INVALID_HANDLE_VALUE && GetFileType(handed) != FILE_TYPE_UNKNOWN &&
        WriteTo(handed, lines))
        return true;
    // The prompt goes on without waiting for a window program, so the text
    // comes after its next prompt; it is there to read all the same.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
        const bool shown = console != INVALID_HANDLE_VALUE && WriteToConsole(console, Wide(lines));
        if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
        FreeConsole();
        if (shown) return true;
    }
    std::string boxed = text;
    while (!boxed.empty() && boxed.back() == '\n') boxed.pop_back();
    return ShowMessageBox(nullptr, Wide(boxed), Wide(ApplicationTitle()),
                          MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION)) != 0;
}

}  // namespace window
