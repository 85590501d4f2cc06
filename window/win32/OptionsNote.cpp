#include "OptionsNote.h"

#include "FormDesign.h"
#include "OwnWindows.h"
#include "Win32Text.h"

#include <commctrl.h>

#include <cwchar>

namespace window {

namespace {

const TOwnClass NoteClass{L"TOptionsNote", IDC_ARROW};

// The tip's tool: the note's window.
TTTOOLINFOW NoteToolOf(HWND note, wchar_t* text) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(note);
    tool.uId = reinterpret_cast<UINT_PTR>(note);
    tool.lpszText = text;
    return tool;
}

}  // namespace

TOptionsNote::TOptionsNote(HWND parent, const RECT& place, HFONT font) : Font(font) {
    Window = CreateOwnWindow(NoteClass, 0, WS_CHILD | WS_CLIPSIBLINGS, L"", place, parent, 0, this, &Procedure);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    // Always: the window stays on top, and the pointer may rest on it while
    // another one is active.
    Tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool = NoteToolOf(Window, const_cast<wchar_t*>(L""));
    SendMessageW(Tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A long note wraps in its tip, as wide as the screen allows.
    SendMessageW(Tip, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN) / 2);
}

std::wstring TOptionsNote::TipText() const {
    std::wstring text(1024, L'\0');
    TTTOOLINFOW tool = NoteToolOf(Window, text.data());
    SendMessageW(Tip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    text.resize(wcslen(text.c_str()));
    return text;
}

void TOptionsNote::Show(const std::string& note) {
    Note = Wide(note);
    TTTOOLINFOW tool = NoteToolOf(Window, Note.data());
    SendMessageW(Tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    if (Note.empty()) {
        ShowWindow(Window, SW_HIDE);
        return;
    }
    SetWindowTextW(Window, Note.c_str());
    SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(Window, nullptr, FALSE);
}

LRESULT CALLBACK TOptionsNote::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* note = reinterpret_cast<TOptionsNote*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintedBy(window, [note](HDC dc) { note->Paint(dc); });
    // The pointer is the note's, for its tip; a right-click still comes up
    // to the form as its context menu, and files dropped go to the form,
    // which takes them.
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void TOptionsNote::Paint(HDC dc) const {
    RECT outer;
    GetClientRect(Window, &outer);
    const TGdiObject<HBRUSH> border(CreateSolidBrush(ColorRefOf(design::GaugeBorder)));
    FrameRect(dc, &outer, border.get());
    RECT inner = outer;
    InflateRect(&inner, -1, -1);
    Fill(dc, inner, design::GaugeBack);
    HGDIOBJ oldFont = SelectObject(dc, Font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRefOf(design::GaugeFill));
    RECT text = inner;
    InflateRect(&text, -2, 0);
    DrawTextW(dc, Note.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
}

}  // namespace window
