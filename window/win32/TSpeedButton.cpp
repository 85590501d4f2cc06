#include "TSpeedButton.h"

#include "FormDesign.h"
#include "OwnWindows.h"

#include <algorithm>

namespace window {

namespace {

const TOwnClass ButtonClass{L"TSpeedButton", IDC_HAND};

void Line(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

int EdgeWidthFor(int dpi) { return std::max(1, MulDiv(1, dpi, 96)); }

void PaintEdge(HDC dc, const RECT& area, bool pressed, int width) {
    const COLORREF light = ColorRefOf(design::EdgeHighlight), dark = ColorRefOf(design::EdgeShadow);
    const COLORREF topLeft = pressed ? dark : light, bottomRight = pressed ? light : dark;
    // One ring of one pixel after the other, from the outside in; the bottom
    // and right sides last, so they hold the corners they share.
    for (int i = 0; i < width; ++i) {
        const int left = area.left + i, top = area.top + i, right = area.right - i, bottom = area.bottom - i;
        Line(dc, topLeft, left, top, right, top);
        Line(dc, topLeft, left, top, left, bottom);
        Line(dc, bottomRight, left, bottom - 1, right, bottom - 1);
        Line(dc, bottomRight, right - 1, top, right - 1, bottom);
    }
}

TSpeedButton::TSpeedButton(HWND parent, int id, const RECT& place, HBITMAP picture, int edgeWidth)
    : Picture(picture), EdgeWidth(edgeWidth) {
    // The parent paints the background the button leaves alone.
    Window = CreateOwnWindow(ButtonClass, 0, WS_CHILD | WS_VISIBLE, L"", place, parent, id, this, &Procedure);
}

TSpeedButton::~TSpeedButton() {
    if (Picture) DeleteObject(Picture);
}

LRESULT CALLBACK TSpeedButton::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* button = reinterpret_cast<TSpeedButton*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return button->Handle(message, wParam, lParam);
}

bool TSpeedButton::PointerOver() const {
    POINT at;
    if (!GetCursorPos(&at) || WindowFromPoint(at) != Window) return false;
    // Asked again on every move: the system posts WM_MOUSELEAVE only to a
    // window it watches, and it starts watching only while the pointer is
    // over that window.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Window, 0};
    TrackMouseEvent(&track);
    return true;
}

void TSpeedButton::SetState(bool hot, bool pressed) {
    if (hot == Hot && pressed == Pressed) return;
    Hot = hot;
    Pressed = pressed;
    InvalidateRect(Window, nullptr, TRUE);
}

LRESULT TSpeedButton::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        // The form's colour shows wherever the picture is transparent.
        RECT area;
        GetClientRect(Window, &area);
        Fill(reinterpret_cast<HDC>(wParam), area, design::FormColour);
        return 1;
    }
    case WM_PAINT:
        return PaintedBy(Window, [this](HDC dc) { Paint(dc); });
    case WM_MOUSEMOVE: {
        // Where the pointer is now, not where the message says it was: moves
        // that waited while a long run handled no messages (the table being
        // forced to disk) arrive once the pointer has gone elsewhere.
        const bool inside = PointerOver();
        SetState(inside, GetCapture() == Window && inside);
        return 0;
    }
    case WM_MOUSELEAVE:
        SetState(false, false);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture(Window);
        SetState(true, true);
        return 0;
    case WM_LBUTTONUP: {
        const bool click = Pressed;
        if (GetCapture() == Window) ReleaseCapture();
        SetState(Hot, false);
        UpdateWindow(Window);
        if (!click) return 0;
        SendMessageW(GetParent(Window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Window), BN_CLICKED),
                     reinterpret_cast<LPARAM>(Window));
        // The click's conversion and its dialogs may have lasted long, and the
        // pointer may be anywhere now (the window may even be closed).
        if (IsWindow(Window)) SetState(PointerOver(), false);
        return 0;
    }
    case WM_CAPTURECHANGED:
        SetState(Hot, false);
        return 0;
    default:
        return DefWindowProcW(Window, message, wParam, lParam);
    }
}

void TSpeedButton::Paint(HDC dc) const {
    RECT area;
    GetClientRect(Window, &area);
    const int width = area.right, height = area.bottom;
    if (Picture) {
        BITMAP info{};
        GetObjectW(Picture, sizeof info, &info);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, Picture);
        const COLORREF ground = GetPixel(source, 0, info.bmHeight - 1);
        int x = (width - info.bmWidth) / 2, y = (height - info.bmHeight) / 2;
        if (Pressed) x += EdgeWidth, y += EdgeWidth;
        GdiTransparentBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth, info.bmHeight, ground);
        SelectObject(source, old);
        DeleteDC(source);
    }
    if (Pressed || Hot) PaintEdge(dc, area, Pressed, EdgeWidth);
}

}  // namespace window
