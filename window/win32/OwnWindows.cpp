/*
 * Creates windows whose messages go to an object's procedure, and supplies the solid-colour
 * painting they share. CreateOwnWindow registers the class, creates the window, then attaches
 * owner and procedure in that order.
 */
#include "OwnWindows.h"

namespace window {

HWND CreateOwnWindow(const TOwnClass& type, DWORD exStyle, DWORD style, const wchar_t* text, const RECT& frame,
                     HWND parent, int id, void* owner, WNDPROC procedure) {
    HINSTANCE program = GetModuleHandleW(nullptr);
    WNDCLASSEXW kind{};
    kind.cbSize = sizeof kind;
    // Messages sent during creation, WM_CREATE among them, get default handling, as no owner is
    // stored yet; the caller's procedure does not see them.
    kind.lpfnWndProc = DefWindowProcW;
    kind.hInstance = program;
    kind.hIcon = type.Icon;
    kind.hCursor = LoadCursorW(nullptr, type.Cursor);
    kind.lpszClassName = type.Name;
    RegisterClassExW(&kind);  // fails harmlessly once the class is there
    HWND window = CreateWindowExW(exStyle, type.Name, text, style, frame.left, frame.top, frame.right - frame.left,
                                  frame.bottom - frame.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  program, nullptr);
    // The owner goes in before the procedure, which may read it on its first message.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    return window;
}

COLORREF ColorRefOf(const design::TColour& colour) { return RGB(colour.Red, colour.Green, colour.Blue); }

void Fill(HDC dc, const RECT& area, const design::TColour& colour) {
    HBRUSH brush = CreateSolidBrush(ColorRefOf(colour));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

}  // namespace window
