/*
 * Builds the pictures as lists of shapes, where a later shape covers an earlier one, so the order
 * of the calls is the layering. TPathBuilder gathers path steps and passes each point through a
 * TPlace, which lets the same letters, arrow and computer appear at several sizes. The helpers
 * append to the drawing they are given, and the public functions each start an empty one and
 * return it. Coordinates grow to the right and downwards.
 */
#include "Artwork.h"

#include <cmath>

namespace window::artwork {

namespace {

using TKind = TPathStep::TKind;

// A colour used in the button's picture must not be 255, 255, 0: the header promises that Ground
// does not occur in it.
constexpr TColour Outline{24, 22, 20};
constexpr TColour HisColour{255, 104, 72};
constexpr TColour DbfColour{80, 200, 255};
constexpr TColour ArrowColour{255, 255, 255};
constexpr TColour Bezel{206, 206, 212};
constexpr TColour BezelShade{165, 165, 170};
constexpr TColour Screen{22, 34, 96};
constexpr TColour ScreenHeading{70, 110, 200};
constexpr TColour ScreenLines{120, 220, 255};
constexpr TColour PowerLight{90, 230, 90};
constexpr TColour Paper{250, 250, 242};
constexpr TColour PaperFold{212, 212, 204};
constexpr TColour ChartGrid{170, 200, 228};
constexpr TColour GreenPen{60, 180, 80};

// Both widths are in unscaled units; helpers that take a TPlace pass them through it, so lines
// thicken along with the shape.
constexpr double Stroke = 6;
constexpr double OutlineWidth = 2;
// A quarter circle as one cubic curve: the control points lie this share of
// the radius along the tangents.
const double Kappa = 4 * (std::sqrt(2.0) - 1) / 3;

// Points placed by a scale and an offset, so that one part of a drawing can
// be reused at another size.
struct TPlace {
    // Called with two numbers it places a point; called with one it scales a length and leaves the
    // offset out, as pen widths need.
    double Scale = 1, X = 0, Y = 0;
    TPoint operator()(double x, double y) const { return {X + x * Scale, Y + y * Scale}; }
    double operator()(double length) const { return length * Scale; }
};

// The place applies to points only, so the caller scales the pen's width itself. Calls can be
// chained because each returns the builder, and Path() hands out a copy.
class TPathBuilder {
public:
    explicit TPathBuilder(TPlace place = {}) : At(place) {}
    TPathBuilder& MoveTo(double x, double y) { return Add({TKind::MoveTo, At(x, y)}); }
    TPathBuilder& LineTo(double x, double y) { return Add({TKind::LineTo, At(x, y)}); }
    TPathBuilder& CubicTo(double x1, double y1, double x2, double y2, double x, double y) {
        // TPathStep holds the end point ahead of the control points, while the parameters follow
        // the curve's order.
        return Add({TKind::CubicTo, At(x, y), At(x1, y1), At(x2, y2)});
    }
    TPathBuilder& Close() { return Add({TKind::Close, {}}); }
    // Each line begins with its own MoveTo, so separate lines can share one path and one pen.
    TPathBuilder& Line(double x1, double y1, double x2, double y2) { return MoveTo(x1, y1).LineTo(x2, y2); }
    TPathBuilder& Rect(double x, double y, double w, double h) {
        return MoveTo(x, y).LineTo(x + w, y).LineTo(x + w, y + h).LineTo(x, y + h).Close();
    }
    // Runs clockwise from the left end of the top edge. k is how far a control point lies from its
    // end of the corner: r = 5 gives about 2.76. r may be at most half the shorter side, or the
    // edges would run backwards.
    TPathBuilder& RoundedRect(double x, double y, double w, double h, double r) {
        const double k = r * Kappa;
        MoveTo(x + r, y).LineTo(x + w - r, y).CubicTo(x + w - r + k, y, x + w, y + r - k, x + w, y + r);
        LineTo(x + w, y + h - r).CubicTo(x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
        LineTo(x + r, y + h).CubicTo(x + r - k, y + h, x, y + h - r + k, x, y + h - r);
        LineTo(x, y + r).CubicTo(x, y + r - k, x + r - k, y, x + r, y);
        return Close();
    }
    // Four quarter curves clockwise from the rightmost point, each starting where the last one
    // ended.
    TPathBuilder& Ellipse(double cx, double cy, double rx, double ry) {
        const double kx = rx * Kappa, ky = ry * Kappa;
        MoveTo(cx + rx, cy).CubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
        CubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy).CubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
        CubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
        return Close();
    }
    TPath Path() const { return Steps; }

private:
    TPathBuilder& Add(TPathStep step) {
        Steps.push_back(step);
        return *this;
    }
    TPlace At;
    TPath Steps;
};

// Block letters as centre lines in a 30-pixel-high cell, so the picture
// does not depend on the fonts a machine has.
void Letter(TPathBuilder& p, char letter, double x, double y) {
    // x and y are the top left of the cell, measured to the centre line, so the stroke reaches
    // half its width beyond. A letter without a case adds nothing.
    switch (letter) {
    case 'H':
        p.Line(x, y, x, y + 30).Line(x + 18, y, x + 18, y + 30).Line(x, y + 15, x + 18, y + 15);
        break;
    case 'I':
        p.Line(x, y, x, y + 30);
        break;
    case 'S':
        // The control points lie outside the cell, at y - 1 and y + 32, because a curve does not
        // reach them; the S itself stays between about y + 0.4 and y + 30.
        p.MoveTo(x + 18, y + 3).CubicTo(x + 13, y - 1, x, y - 1, x, y + 8);
        p.CubicTo(x, y + 16, x + 18, y + 13, x + 18, y + 22).CubicTo(x + 18, y + 31, x + 4, y + 32, x, y + 27);
        break;
    case 'D':
        p.MoveTo(x, y).LineTo(x, y + 30).LineTo(x + 6, y + 30).CubicTo(x + 22, y + 30, x + 22, y, x + 6, y).Close();
        break;
    case 'B':
        // Starts at the middle of the stem and goes back over the middle bar, so the B is one
        // unbroken line.
        p.MoveTo(x, y + 15).LineTo(x, y).LineTo(x + 8, y).CubicTo(x + 17, y, x + 17, y + 15, x + 8, y + 15);
        p.LineTo(x, y + 15).LineTo(x, y + 30).LineTo(x + 10, y + 30);
        p.CubicTo(x + 20, y + 30, x + 20, y + 15, x + 10, y + 15).LineTo(x, y + 15);
        break;
    case 'F':
        p.Line(x, y + 30, x, y).LineTo(x + 16, y).Line(x, y + 14, x + 12, y + 14);
        break;
    default:
        break;
    }
}

// A thick line with a dark rim `rim` wide: the rim first, the colour over it.
void Outlined(TDrawing& drawing, const TPath& path, TColour colour, double width, double rim = OutlineWidth) {
    using TJoin = TPen::TJoin;
    // A pen is centred on its path, so the rim has to be added on both sides: width 6 and rim 2
    // give a dark line of 10 with 2 showing at each edge.
    drawing.Shapes.push_back({path, std::nullopt, TPen{Outline, width + 2 * rim, TPen::TCap::Square, TJoin::Miter}});
    drawing.Shapes.push_back({path, std::nullopt, TPen{colour, width, TPen::TCap::Square, TJoin::Miter}});
}

// The letters share one path, so all rims are painted before any colour and no rim cuts into a
// neighbouring letter. `offsets` needs an entry for each letter, in units before scaling.
void Word(TDrawing& drawing, const char* letters, const double* offsets, TPlace at, TColour colour) {
    TPathBuilder path(at);
    for (int i = 0; letters[i] != '\0'; ++i) Letter(path, letters[i], offsets[i], 0);
    Outlined(drawing, path.Path(), colour, at(Stroke), at(OutlineWidth));
}

// An arrow from `from` over the two control points to `to`, its head
// pointing along the curve's last direction.
void Arrow(TDrawing& drawing, TPlace at, TPoint from, TPoint over1, TPoint over2, TPoint to, double width) {
    // `to` must differ from the second control point, or the length is 0 and the division below
    // fails.
    const double dx = to.X - over2.X, dy = to.Y - over2.Y;
    const double length = std::hypot(dx, dy);
    const TPoint unit{dx / length, dy / length};
    const TPoint normal{-unit.Y, unit.X};
    // Width 4 gives a head 18 across, with its tip 14 beyond `to` and its base 2 behind it, so
    // that shaft and head overlap.
    const double spread = width * 9 / 4, reach = width * 14 / 4, back = width / 2;
    auto point = [&](double u, double n) {
        return TPoint{to.X + unit.X * u + normal.X * n, to.Y + unit.Y * u + normal.Y * n};
    };
    const TPoint head[] = {point(-back, spread), point(reach, 0), point(-back, -spread)};
    TPathBuilder headPath(at);
    headPath.MoveTo(head[0].X, head[0].Y).LineTo(head[1].X, head[1].Y).LineTo(head[2].X, head[2].Y).Close();
    TPathBuilder arc(at);
    arc.MoveTo(from.X, from.Y).CubicTo(over1.X, over1.Y, over2.X, over2.Y, to.X, to.Y);

    using TJoin = TPen::TJoin;
    // Both rims go down before both fills. The head's fill comes last and hides the shaft's rim
    // where it enters the head, as well as the inner half of the head's own rim.
    drawing.Shapes.push_back(
        {headPath.Path(), Outline, TPen{Outline, at(2 * OutlineWidth), TPen::TCap::Square, TJoin::Miter}});
    drawing.Shapes.push_back(
        {arc.Path(), std::nullopt, TPen{Outline, at(width + 2 * OutlineWidth), TPen::TCap::Square, TJoin::Miter}});
    drawing.Shapes.push_back({arc.Path(), std::nullopt, TPen{ArrowColour, at(width), TPen::TCap::Square, TJoin::Miter}});
    drawing.Shapes.push_back({headPath.Path(), ArrowColour, std::nullopt});
}

// Where the letters of HIS start in their word, and how wide it is.
constexpr double HisOffsets[] = {0, 29, 40};
// The S starts at 40 and is 18 wide. This must follow when the offsets change, since it centres
// the word on the history file's icon.
constexpr double HisWidth = 58;

// The computer: stand, casing, and a screen showing a table. Its own
// coordinates run from (78, 70) to (142, 141).
void Computer(TDrawing& drawing, TPlace at) {
    const TPen rim{Outline, at(OutlineWidth)};
    auto shape = [&](TPathBuilder& path, std::optional<TColour> fill, std::optional<TPen> pen) {
        drawing.Shapes.push_back({path.Path(), fill, pen});
    };
    // Painted from back to front: the foot covers the neck's lower end and the casing its upper
    // end.
    TPathBuilder neck(at);
    neck.MoveTo(103, 120).LineTo(117, 120).LineTo(122, 133).LineTo(98, 133).Close();
    shape(neck, BezelShade, rim);
    TPathBuilder foot(at);
    shape(foot.RoundedRect(84, 132, 52, 9, 3), Bezel, rim);
    TPathBuilder casing(at);
    shape(casing.RoundedRect(78, 70, 64, 52, 5), Bezel, rim);
    const double left = 84, top = 76, width = 52, height = 38;
    TPathBuilder screen(at);
    shape(screen.Rect(left, top, width, height), Screen, rim);
    TPathBuilder heading(at);
    shape(heading.Rect(left + 1, top + 1, width - 2, 7), ScreenHeading, std::nullopt);
    TPathBuilder lines(at);
    // Five row lines, from 84.5, just below the heading, to 110.5; the limit of 112 keeps them off
    // the screen's lower edge.
    for (double y = top + 8.5; y < top + height - 2; y += 6.5) lines.Line(left + 3, y, left + width - 3, y);
    for (double x : {left + 20, left + 36}) lines.Line(x, top + 2, x, top + height - 3);
    shape(lines, std::nullopt, TPen{ScreenLines, at(1)});
    // Sits in the strip of casing below the screen, between y 114 and 122.
    TPathBuilder light(at);
    shape(light.Ellipse(137, 118, 1.6, 1.6), PowerLight, std::nullopt);
}

}  // namespace

// The arrow comes first, so the words and the computer would cover it where they meet. Its tip
// ends near y 44, above the letters, which start at 52.
TDrawing ButtonPicture() {
    TDrawing drawing{design::PictureWidth, design::PictureHeight, {}};
    Arrow(drawing, {}, {38, 44}, {44, 0}, {172, 0}, {178, 30}, 4);
    Word(drawing, "HIS", HisOffsets, {1, 10, 52}, HisColour);
    const double dbf[] = {0, 24, 47};
    Word(drawing, "DBF", dbf, {1, 148, 52}, DbfColour);
    Computer(drawing, {});
    return drawing;
}

TDrawing ApplicationIcon() {
    TDrawing drawing{256, 256, {}};
    // A tile of the window's colour, the computer on it and the arrow
    // coming down into its screen.
    TPathBuilder tile;
    drawing.Shapes.push_back({tile.RoundedRect(8, 8, 240, 240, 44).Path(), design::FormColour, TPen{Outline, 4}});
    // The computer's 64 × 71 box scaled into the lower right of the tile.
    const TPlace place{2.2, 128 - 110 * 2.2, 232 - 141 * 2.2};
    // The place sends the middle of the computer, x 110, to 128 and its bottom, y 141, to 232. At
    // scale 2.2 its top lands at 75.8.
    Computer(drawing, place);
    // Drawn after the computer so that it lies over it. The last stretch points straight down, and
    // at width 14 the tip reaches 66 + 49 = 115, inside the screen, which begins at 89.
    Arrow(drawing, {}, {34, 150}, {34, 34}, {150, 24}, {150, 66}, 14);
    return drawing;
}

TDrawing HistoryFileIcon() {
    TDrawing drawing{256, 256, {}};
    // A sheet with its top right corner folded over.
    const double left = 36, top = 10, right = 220, bottom = 246, fold = 52;
    TPathBuilder sheet;
    // The outline leaves out the top right corner; the triangle drawn next is the flap folded down
    // from that cut.
    sheet.MoveTo(left, top).LineTo(right - fold, top).LineTo(right, top + fold).LineTo(right, bottom).LineTo(left, bottom);
    drawing.Shapes.push_back({sheet.Close().Path(), Paper, TPen{Outline, 4}});
    TPathBuilder corner;
    corner.MoveTo(right - fold, top).LineTo(right - fold, top + fold).LineTo(right, top + fold).Close();
    drawing.Shapes.push_back({corner.Path(), PaperFold, TPen{Outline, 4}});

    // The recorder's chart on it: a grid and three pens' traces across.
    const double chartLeft = 56, chartTop = 70, chartRight = 200, chartBottom = 170;
    TPathBuilder grid;
    // Whole-number steps add up exactly, so the <= includes the far edge and gives five lines each
    // way. Flat caps end the lines at the frame instead of half a pen width past it.
    for (double x = chartLeft; x <= chartRight; x += 36) grid.Line(x, chartTop, x, chartBottom);
    for (double y = chartTop; y <= chartBottom; y += 25) grid.Line(chartLeft, y, chartRight, y);
    drawing.Shapes.push_back({grid.Path(), std::nullopt, TPen{ChartGrid, 3, TPen::TCap::Flat}});
    TPathBuilder red;
    // The two curves meet at (128, 100) without a kink because the control points on both sides
    // are the same step away, 18 across and 24 down. The blue trace does likewise with 28 and 6.
    red.MoveTo(chartLeft, 110).CubicTo(92, 70, 110, 76, 128, 100).CubicTo(146, 124, 170, 84, chartRight, 82);
    Outlined(drawing, red.Path(), HisColour, 8);
    TPathBuilder blue;
    blue.MoveTo(chartLeft, 150).CubicTo(88, 150, 100, 122, 128, 128).CubicTo(156, 134, 172, 158, chartRight, 140);
    Outlined(drawing, blue.Path(), DbfColour, 8);
    TPathBuilder green;
    green.MoveTo(chartLeft, 132).LineTo(96, 132).LineTo(108, 112).LineTo(150, 112).LineTo(162, 96).LineTo(chartRight, 96);
    Outlined(drawing, green.Path(), GreenPen, 6);

    // What it is: the letters HIS below the chart.
    const double scale = 1.35;
    // Centred on x 128: the word is 58 * 1.35 = 78.3 wide and starts at 88.85. Its letters end at
    // 186 + 40.5 = 226.5, which leaves room for stroke and rim above the sheet's edge at 246.
    Word(drawing, "HIS", HisOffsets, {scale, 128 - HisWidth * scale / 2, 186}, HisColour);
    return drawing;
}

}  // namespace window::artwork
