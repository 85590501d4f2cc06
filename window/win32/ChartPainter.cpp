/*
 * Draws a recording's chart with GDI and supplies the child window class that shows it. PaintChart
 * lays a white ground, then the title line, the strips and the time axis, with TPlace turning
 * chart units into device pixels. ChartProcedure takes the chart from the window's user data,
 * where SetChartOf puts it, fits it to the client area and has it painted into a bitmap that is
 * then copied to the screen. The window holds a bare pointer, so the chart must stay alive until
 * SetChartOf replaces it or the window is gone.
 */
#include "ChartPainter.h"

#include "FieldNames.h"
#include "OwnWindows.h"
#include "Win32Text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace window {

namespace {

using namespace conversion;

// Skips the first character, reads the rest as RRGGBB and takes the bytes apart, because a
// COLORREF keeps red lowest: "#FF8000" becomes RGB(255, 128, 0). Without hex digits there
// std::stoul throws.
COLORREF Colour(const char* hex) {
    const unsigned long value = std::stoul(std::string(hex + 1), nullptr, 16);
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// The picture's coordinates in device pixels.
struct TPlace {
    POINT Origin;
    double Scale;
    // Rounds the scaled distance from the origin: with Origin.x 10 and Scale 1.5, x = 3 gives 4.5,
    // rounded to 5, so 15. Equal coordinates land on the same pixel, which keeps grid, trace and
    // frame aligned.
    int X(double x) const { return Origin.x + static_cast<int>(std::lround(x * Scale)); }
    int Y(double y) const { return Origin.y + static_cast<int>(std::lround(y * Scale)); }
};

// The SVG picture's font family, as GDI finds it.
HFONT ChartFont(double pixels, bool bold) {
    // A negative height asks GDI for the character height without internal leading, as an SVG font
    // size does; a positive one would give smaller letters.
    return CreateFontW(-static_cast<int>(std::lround(pixels)), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       VARIABLE_PITCH | FF_SWISS, L"Arial");
}

// Text with its base line at y, anchored at x as SVG anchors it.
void Text(HDC dc, int x, int y, const std::string& text, UINT anchor) {
    const std::wstring wide = Wide(text);
    SetTextAlign(dc, TA_BASELINE | anchor | TA_NOUPDATECP);
    TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

// LineTo leaves out the end point itself. For the grid lines that pixel lies on the plot's edge,
// which the frame covers later.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

struct TFonts {
    explicit TFonts(double scale)
        : Small(ChartFont(ChartFontSize * scale, false)), Large(ChartFont(ChartLargeFontSize * scale, false)),
          Bold(ChartFont(ChartLargeFontSize * scale, true)) {}
    TGdiObject<HFONT> Small, Large, Bold;
};

// One device pixel wide, whatever the scale.
TGdiObject<HPEN> Pen(COLORREF colour) { return TGdiObject<HPEN>(CreatePen(PS_SOLID, 1, colour)); }

// Later steps paint over earlier ones: white ground, grid, trace, frame, then the labels to the
// left of the plot.
void PaintStrip(HDC dc, const TPlace& place, const TFonts& fonts, const TChartStrip& strip, const TChartFrame& frame,
                const std::vector<TTimeTick>& ticks, double breakColumns) {
    const COLORREF pen = Colour(PenColour(strip.Channel));
    const RECT plot{place.X(frame.Left), place.Y(frame.Top), place.X(frame.Left + frame.Width),
                    place.Y(frame.Top + frame.Height)};
    FillRect(dc, &plot, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const TGdiObject<HPEN> grid = Pen(Colour(ChartGridColour)), edge = Pen(Colour(ChartFrameColour)), trace = Pen(pen);
    SelectObject(dc, grid.get());
    for (const double fraction : ChartGridFractions) {
        const int y = place.Y(frame.Top + fraction * frame.Height);
        Line(dc, plot.left, y, plot.right, y);
    }
    // Ticks at exactly 0 or 1 get no grid line, as the frame runs there.
    for (const TTimeTick& tick : ticks)
        if (tick.Position > 0 && tick.Position < 1) {
            const int x = place.X(frame.X(tick.Position));
            Line(dc, x, plot.top, x, plot.bottom);
        }

    // One closed outline for each stretch between breaks in the recording.
    const std::vector<std::vector<TChartPoint>> outlines = EnvelopeOutlines(strip, frame, breakColumns);
    if (!outlines.empty()) {
        std::vector<POINT> points;
        std::vector<INT> counts;
        // PolyPolygon wants the outlines' points end to end and a count for each outline: outlines
        // of 4 and 6 points give 10 points and the counts 4 and 6.
        for (const std::vector<TChartPoint>& outline : outlines) {
            for (const TChartPoint& point : outline) points.push_back({place.X(point.X), place.Y(point.Y)});
            counts.push_back(static_cast<INT>(outline.size()));
        }
        // The outline's stroke keeps a flat trace a line wide.
        const TGdiObject<HBRUSH> fill(CreateSolidBrush(pen));
        SelectObject(dc, trace.get());
        HGDIOBJ oldBrush = SelectObject(dc, fill.get());
        PolyPolygon(dc, points.data(), counts.data(), static_cast<int>(counts.size()));
        // The fill brush goes at the end of this block, and GDI does not delete a brush that is
        // still selected.
        SelectObject(dc, oldBrush);
    }
    SelectObject(dc, edge.get());
    // With the hollow brush Rectangle draws just its border and leaves the trace visible. It
    // excludes its right and bottom coordinates, so the + 1 puts the border on plot.right and
    // plot.bottom.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, plot.left, plot.top, plot.right + 1, plot.bottom + 1);
    // The stock pen takes the place of the frame's pen, so that none of the local pens is still
    // selected when they go.
    SelectObject(dc, GetStockObject(BLACK_PEN));

    const int labelX = place.X(frame.Left - ChartLabelGap);
    SelectObject(dc, fonts.Bold.get());
    SetTextColor(dc, pen);
    Text(dc, labelX, place.Y(frame.Top + frame.Height / 2 + ChartNameDrop),
         conversion::ChannelFieldName(strip.Channel + 1), TA_RIGHT);
    SelectObject(dc, fonts.Small.get());
    SetTextColor(dc, Colour(ChartTextColour));
    Text(dc, labelX, place.Y(frame.Top + ChartHighDrop), ChartLimitText(strip.High), TA_RIGHT);
    Text(dc, labelX, place.Y(frame.Top + frame.Height - ChartLowRise), ChartLimitText(strip.Low), TA_RIGHT);
}

// The marks hang from the bottom of the given frame, and unlike the grid lines they include ticks
// at 0 and 1.
void PaintTimeAxis(HDC dc, const TPlace& place, const TFonts& fonts, const std::vector<TTimeTick>& ticks,
                   const TChartFrame& frame) {
    const double base = frame.Top + frame.Height;
    const TGdiObject<HPEN> edge = Pen(Colour(ChartFrameColour));
    SelectObject(dc, edge.get());
    for (const TTimeTick& tick : ticks) {
        const int x = place.X(frame.X(tick.Position));
        Line(dc, x, place.Y(base), x, place.Y(base + ChartTickLength));
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, fonts.Small.get());
    SetTextColor(dc, Colour(ChartTextColour));
    for (const TTimeTick& tick : ticks) {
        // Labels at the ends stay inside the picture.
        const UINT anchor = tick.Position < 0.02 ? TA_LEFT : tick.Position > 0.98 ? TA_RIGHT : TA_CENTER;
        const int x = place.X(frame.X(tick.Position));
        Text(dc, x, place.Y(base + ChartTimeBase), tick.Label, anchor);
        if (!tick.Date.empty()) Text(dc, x, place.Y(base + ChartDateBase), tick.Date, anchor);
    }
}

}  // namespace

void PaintChart(HDC dc, const TChart& chart, POINT origin, double scale, const TChartLayout& layout) {
    const TPlace place{origin, scale};
    const int saved = SaveDC(dc);
    const RECT whole{place.X(0), place.Y(0), place.X(chart.Width), place.Y(layout.Height(chart))};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    const TFonts fonts(scale);
    const std::vector<TTimeTick> ticks = ChartTicks(chart);
    SetTextColor(dc, Colour(ChartTextColour));
    SelectObject(dc, fonts.Bold.get());
    Text(dc, place.X(ChartLeftMargin), place.Y(ChartTitleBase), chart.Title, TA_LEFT);
    // Measured while the bold font is still selected, since the subtitle starts where the title
    // ends. The extent is already in device pixels, so just the gap is scaled.
    const std::wstring title = Wide(chart.Title);
    SIZE titleSize{};
    GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &titleSize);
    SelectObject(dc, fonts.Large.get());
    Text(dc, place.X(ChartLeftMargin) + titleSize.cx + static_cast<int>(std::lround(ChartSubtitleGap * scale)),
         place.Y(ChartTitleBase), chart.Subtitle, TA_LEFT);
    for (std::size_t i = 0; i < chart.Strips.size(); ++i)
        PaintStrip(dc, place, fonts, chart.Strips[i], layout.Strip(chart, static_cast<int>(i)), ticks,
                   chart.BreakColumns);
    PaintTimeAxis(dc, place, fonts, ticks, layout.Plots(chart));
    RestoreDC(dc, saved);  // the fonts are deselected before they go
}

namespace {

LRESULT CALLBACK ChartProcedure(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* chart = reinterpret_cast<const TChart*>(GetWindowLongPtrW(view, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    // The fit depends on the window's size, so the whole view is repainted, not just the newly
    // uncovered part.
    case WM_SIZE:
        InvalidateRect(view, nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC screen = BeginPaint(view, &paint);
        RECT area;
        GetClientRect(view, &area);
        // Painted off the screen first, so that a resize does not flicker.
        HDC dc = CreateCompatibleDC(screen);
        // Made from the screen's DC, as a new memory DC holds a monochrome bitmap and would yield
        // another. The size is kept at 1 by 1 or more for an empty client area.
        const TGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen, std::max(1L, area.right), std::max(1L, area.bottom)));
        HGDIOBJ old = SelectObject(dc, bitmap.get());
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        if (chart && chart->Width > 0) {
            const TChartFit fit = FitChart(*chart, area.right, area.bottom);
            PaintChart(dc, *chart, POINT{0, 0}, fit.Scale, fit.Layout);
        }
        BitBlt(screen, 0, 0, area.right, area.bottom, dc, 0, 0, SRCCOPY);
        SelectObject(dc, old);
        DeleteDC(dc);
        EndPaint(view, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(view, message, wParam, lParam);
    }
}

}  // namespace

const wchar_t* ChartViewClass() {
    // The initialiser runs once, on the first call, so later calls do not register again. The name
    // is a string literal and outlives the local WNDCLASSEXW.
    static const wchar_t* const name = [] {
        WNDCLASSEXW kind{};
        kind.cbSize = sizeof kind;
        kind.lpfnWndProc = &ChartProcedure;
        kind.hInstance = GetModuleHandleW(nullptr);
        kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        kind.lpszClassName = L"TChartView";
        RegisterClassExW(&kind);
        return kind.lpszClassName;
    }();
    return name;
}

// Null leaves the view in the dialog's colour. After a change to the chart's contents, calling
// this again with the same pointer repaints the view.
void SetChartOf(HWND view, const conversion::TChart* chart) {
    SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(chart));
    InvalidateRect(view, nullptr, FALSE);
}

}  // namespace window
