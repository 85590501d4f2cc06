// What the face's own window classes (TForm_Main, TSpeedButton, TCGauge)
// share: registering the class, handing a window's messages to its object,
// and painting in the form's colours.
#pragma once

#include "FormDesign.h"
#include "host/WindowsApi.h"

#include <memory>
#include <type_traits>

namespace window {

// A GDI object (a font, a brush, a bitmap) that its holder deletes.
struct TDeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
template <class THandle> using TGdiObject = std::unique_ptr<std::remove_pointer_t<THandle>, TDeleteGdiObject>;

struct TOwnClass {
    const wchar_t* Name;
    const wchar_t* Cursor;  // one of the system's, IDC_ARROW or IDC_HAND
    HICON Icon = nullptr;
};

// A window of `type`, registered on first use, at `frame` (in its parent's
// client coordinates, or the screen's for a top-level window). Its messages
// go to `procedure`, which finds `owner` with GetWindowLongPtrW(window,
// GWLP_USERDATA).
HWND CreateOwnWindow(const TOwnClass& type, DWORD exStyle, DWORD style, const wchar_t* text, const RECT& frame,
                     HWND parent, int id, void* owner, WNDPROC procedure);

// Answers WM_PAINT with `paint(dc)` between BeginPaint and EndPaint.
template <class TPaint> LRESULT PaintedBy(HWND window, const TPaint& paint) {
    PAINTSTRUCT area;
    HDC dc = BeginPaint(window, &area);
    paint(dc);
    EndPaint(window, &area);
    return 0;
}

COLORREF ColorRefOf(const design::TColour& colour);

void Fill(HDC dc, const RECT& area, const design::TColour& colour);

}  // namespace window
