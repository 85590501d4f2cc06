/*
 * Paints a percentage as a filled bar with the number across it. SetProgress stores the value and
 * forces a repaint, which comes back through Procedure to Paint on the same thread before
 * SetProgress returns. Paint reads the percentage and both colours afresh each time.
 */
#include "TCGauge.h"

#include "OwnWindows.h"

#include <algorithm>
#include <string>

namespace window {

namespace {

const TOwnClass GaugeClass{L"TCGauge", IDC_ARROW};

}  // namespace

TCGauge::TCGauge(HWND parent, const RECT& place, HFONT font) : Font(font) {
    Window = CreateOwnWindow(GaugeClass, 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, L"", place, parent, 0, this, &Procedure);
}

void TCGauge::SetProgress(int progress) {
    progress = std::clamp(progress, design::GaugeMin, design::GaugeMax);
    // An unchanged value costs no repaint, so frequent calls are cheap.
    if (progress == Percent) return;
    Percent = progress;
    InvalidateRect(Window, nullptr, FALSE);
    UpdateWindow(Window);
}

void TCGauge::SetVisible(bool visible) {
    // SW_SHOWNA shows the gauge without activating it.
    if (visible != Visible()) ShowWindow(Window, visible ? SW_SHOWNA : SW_HIDE);
}

bool TCGauge::Visible() const { return IsWindowVisible(Window) != FALSE; }

LRESULT CALLBACK TCGauge::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* gauge = reinterpret_cast<TCGauge*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    // Paint covers the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintedBy(window, [gauge](HDC dc) { gauge->Paint(dc); });
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void TCGauge::Paint(HDC dc) const {
    RECT outer;
    GetClientRect(Window, &outer);
    // A single black border around the bar.
    HBRUSH border = CreateSolidBrush(ColorRefOf(design::GaugeBorder));
    FrameRect(dc, &outer, border);
    DeleteObject(border);
    RECT inner = outer;
    InflateRect(&inner, -1, -1);
    // Rounded down: an inner width of 198 at 37 % gives 73 pixels, so the bar runs from x = 1 to
    // 74 and the rest from 74 to 199.
    const int filled = (inner.right - inner.left) * Percent / 100;
    const RECT done{inner.left, inner.top, inner.left + filled, inner.bottom};
    const RECT rest{inner.left + filled, inner.top, inner.right, inner.bottom};
    Fill(dc, rest, BackColor);
    Fill(dc, done, ForeColor);

    // The text in the bar's colour over the background and in the
    // background's colour over the bar, so it reads over both.
    const std::wstring text = std::to_wstring(Percent) + L"%";
    HGDIOBJ oldFont = SelectObject(dc, Font);
    SetBkMode(dc, TRANSPARENT);
    for (const auto& [clip, colour] : {std::pair{rest, ForeColor}, std::pair{done, BackColor}}) {
        // IntersectClipRect can only shrink the clip, so without restoring it the second pass
        // would have nothing left to draw in.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        SetTextColor(dc, ColorRefOf(colour));
        // Both passes centre the text in the whole inner area, not in their clip, so a digit
        // crossing the bar's edge changes colour there without shifting.
        RECT area = inner;
        DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        RestoreDC(dc, saved);
    }
    SelectObject(dc, oldFont);
}

}  // namespace window
