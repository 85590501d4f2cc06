#include "MessageBoxes.h"

#include <utility>

namespace window {

namespace {

// The hook that catches the box as it is created, and the box's own window
// procedure, which lays it out on WM_INITDIALOG.
thread_local HHOOK BoxHook = nullptr;
thread_local WNDPROC BoxProcedure = nullptr;

void Widen(HWND box) {
    RECT frame;
    GetWindowRect(box, &frame);
    const int width = frame.right - frame.left;
    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(GetWindowTextW(box, caption.data(), static_cast<int>(caption.size()))));
    const int grow = WidthForCaption(caption) - width;
    if (grow <= 0) return;
    RECT before, after;
    GetClientRect(box, &before);
    SetWindowPos(box, nullptr, frame.left - grow / 2, frame.top, width + grow, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(box, &after);
    // The contents move along, so they stay centred.
    const int shift = (after.right - before.right) / 2;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place;
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
        SetWindowPos(child, nullptr, place.left + shift, place.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The box once the system has laid it out: widened, then left to itself.
LRESULT CALLBACK LaidOut(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC procedure = BoxProcedure;
    const LRESULT result = CallWindowProcW(procedure, box, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
        Widen(box);
    }
    return result;
}

LRESULT CALLBACK CatchBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        auto* box = reinterpret_cast<HWND>(wParam);
        UnhookWindowsHookEx(std::exchange(BoxHook, nullptr));
        BoxProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LaidOut)));
        return 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    BoxHook = SetWindowsHookExW(WH_CBT, &CatchBox, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(owner, text.c_str(), caption.c_str(), type);
    if (BoxHook) UnhookWindowsHookEx(std::exchange(BoxHook, nullptr));
    return answer;
}

int TextWidth(const LOGFONTW& font, const std::wstring& text) {
    HFONT handle = CreateFontIndirectW(&font);
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, handle);
    SIZE extent{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(handle);
    return extent.cx;
}

int WidthForCaption(const std::wstring& caption) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const int text = TextWidth(metrics.lfCaptionFont, caption);
    // The fixed frame on both sides; the text with as much again to spare,
    // for a window manager that draws captions bolder or centred; room for
    // four title-bar buttons: the close button, and what a window manager
    // may add (an icon, a minimise and a maximise button).
    const int frame = 2 * (GetSystemMetrics(SM_CXFIXEDFRAME) + GetSystemMetrics(SM_CXBORDER));
    return frame + 2 * text + 4 * metrics.iCaptionWidth;
}

}  // namespace window
