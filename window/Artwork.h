// The program's artwork as drawings in plain numbers, the one source of both
// pictures: the button's (the letters HIS, an arrow bending over to the
// letters DBF, and a computer screen showing a table) and the application
// icon's. Each face or tool paints the shapes in order with its own
// graphics library: fill first, then the outline.
#pragma once

#include "FormDesign.h"

#include <optional>
#include <vector>

namespace window::artwork {

using design::TColour;

struct TPoint {
    double X, Y;
};

// A path of lines and cubic Bézier curves, as most 2-D graphics libraries
// take it.
struct TPathStep {
    enum class TKind { MoveTo, LineTo, CubicTo, Close } Kind;
    TPoint To;
    TPoint Control1{}, Control2{};  // CubicTo only
};
using TPath = std::vector<TPathStep>;

struct TPen {
    TColour Colour;
    double Width;
    enum class TCap { Flat, Square } Cap = TCap::Square;
    enum class TJoin { Miter, Bevel } Join = TJoin::Bevel;
};

struct TShape {
    TPath Path;
    std::optional<TColour> Fill;
    std::optional<TPen> Pen;
};

struct TDrawing {
    double Width, Height;  // in device-independent pixels
    std::vector<TShape> Shapes;
};

// The button's picture, design::PictureWidth × design::PictureHeight, to
// be put on Ground: no shape of it uses that colour.
TDrawing ButtonPicture();
constexpr TColour Ground{255, 255, 0};

// The application icon, 256 × 256, on a transparent ground.
TDrawing ApplicationIcon();

// The sizes in pixels the application icon is painted at: the Windows icon
// file and the window's own icon hold them all; the desktop's icon theme
// gets each one that IsThemeIconSize, as hicolor/<N>x<N>/apps/histodbf.png
// (and the history file's icon as hicolor/<N>x<N>/mimetypes/<type>.png).
inline constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr bool IsThemeIconSize(int pixels) { return pixels != 24; }

// The icon of a history file, 256 × 256, on a transparent ground: a sheet
// with the recorder's chart and the letters HIS.
TDrawing HistoryFileIcon();

}  // namespace window::artwork
