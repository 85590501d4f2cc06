/*
 * Draws a short text in a bordered strip as a child window and shows or hides it by whether there
 * is text. Show converts and keeps the note, then raises the window and asks for a repaint; the
 * WM_PAINT that follows reaches Paint through the object pointer CreateOwnWindow stored in the
 * window. Paint draws from Note, so Note has to be set before the window is invalidated.
 */
#include "OptionsNote.h"

#include "FormDesign.h"
#include "OwnWindows.h"
#include "Win32Text.h"

namespace window {

namespace {

const TOwnClass NoteClass{L"TOptionsNote", IDC_ARROW};

}  // namespace

TOptionsNote::TOptionsNote(HWND parent, const RECT& place, HFONT font) : Font(font) {
    Window = CreateOwnWindow(NoteClass, 0, WS_CHILD | WS_CLIPSIBLINGS, L"", place, parent, 0, this, &Procedure);
}

void TOptionsNote::Show(const std::string& note) {
    Note = Wide(note);
    if (Note.empty()) {
        ShowWindow(Window, SW_HIDE);
        return;
    }
    SetWindowTextW(Window, Note.c_str());
    // Raised above its siblings and shown in one call, without moving, resizing or taking the
    // focus.
    SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A window already visible would otherwise keep the old note on screen.
    InvalidateRect(Window, nullptr, FALSE);
}

LRESULT CALLBACK TOptionsNote::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* note = reinterpret_cast<TOptionsNote*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    // Paint covers the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintedBy(window, [note](HDC dc) { note->Paint(dc); });
    case WM_NCHITTEST:
        // Clicks and drops go to the form beneath, as on the gauge.
        return HTTRANSPARENT;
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
