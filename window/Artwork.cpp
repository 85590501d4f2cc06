#include "Artwork.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace window {

const QColor ArtworkGround(255, 255, 0);

namespace {

const QColor Outline(24, 22, 20);
const QColor HisColour(255, 104, 72);
const QColor DbfColour(80, 200, 255);
const QColor ArrowColour(255, 255, 255);
const QColor Bezel(206, 206, 212);
const QColor Screen(22, 34, 96);
const QColor ScreenHeading(70, 110, 200);
const QColor ScreenLines(120, 220, 255);

constexpr qreal Stroke = 6;
constexpr qreal OutlineWidth = 2;

// Block letters as centre lines in a 30-pixel-high cell, so the picture
// does not depend on the fonts a machine has.
QPainterPath Letter(char letter, QPointF at) {
    QPainterPath path;
    auto line = [&](qreal x1, qreal y1, qreal x2, qreal y2) {
        path.moveTo(at + QPointF(x1, y1));
        path.lineTo(at + QPointF(x2, y2));
    };
    auto p = [&](qreal x, qreal y) { return at + QPointF(x, y); };
    switch (letter) {
    case 'H':
        line(0, 0, 0, 30);
        line(18, 0, 18, 30);
        line(0, 15, 18, 15);
        break;
    case 'I':
        line(0, 0, 0, 30);
        break;
    case 'S':
        path.moveTo(p(18, 3));
        path.cubicTo(p(13, -1), p(0, -1), p(0, 8));
        path.cubicTo(p(0, 16), p(18, 13), p(18, 22));
        path.cubicTo(p(18, 31), p(4, 32), p(0, 27));
        break;
    case 'D':
        path.moveTo(p(0, 0));
        path.lineTo(p(0, 30));
        path.lineTo(p(6, 30));
        path.cubicTo(p(22, 30), p(22, 0), p(6, 0));
        path.closeSubpath();
        break;
    case 'B':
        path.moveTo(p(0, 15));
        path.lineTo(p(0, 0));
        path.lineTo(p(8, 0));
        path.cubicTo(p(17, 0), p(17, 15), p(8, 15));
        path.lineTo(p(0, 15));
        path.lineTo(p(0, 30));
        path.lineTo(p(10, 30));
        path.cubicTo(p(20, 30), p(20, 15), p(10, 15));
        path.lineTo(p(0, 15));
        break;
    case 'F':
        line(0, 30, 0, 0);
        line(0, 0, 16, 0);
        line(0, 14, 12, 14);
        break;
    default:
        break;
    }
    return path;
}

QPainterPath Word(const char* letters, const qreal* offsets, QPointF at) {
    QPainterPath word;
    for (int i = 0; letters[i] != '\0'; ++i) word.addPath(Letter(letters[i], at + QPointF(offsets[i], 0)));
    return word;
}

// A thick line with a dark rim: the rim first, the colour over it.
void StrokeOutlined(QPainter& painter, const QPainterPath& path, const QColor& colour, qreal width) {
    QPen pen(Outline, width + 2 * OutlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.strokePath(path, pen);
    pen.setColor(colour);
    pen.setWidthF(width);
    painter.strokePath(path, pen);
}

void DrawArrow(QPainter& painter) {
    const QPointF from(38, 44), over1(44, 0), over2(172, 0), to(178, 30);
    QPainterPath arc(from);
    arc.cubicTo(over1, over2, to);
    // The head points along the arc's last direction.
    const QLineF direction(over2, to);
    const QPointF unit = (direction.p2() - direction.p1()) / direction.length();
    const QPointF normal(-unit.y(), unit.x());
    const QPointF tip = to + unit * 14;
    const QPolygonF head({to + normal * 9 - unit * 2, tip, to - normal * 9 - unit * 2});

    QPainterPath headPath;
    headPath.addPolygon(head);
    headPath.closeSubpath();
    painter.setPen(QPen(Outline, 2 * OutlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Outline);
    painter.drawPath(headPath);
    StrokeOutlined(painter, arc, ArrowColour, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ArrowColour);
    painter.drawPath(headPath);
}

void DrawComputer(QPainter& painter) {
    painter.setPen(QPen(Outline, OutlineWidth));
    // Stand: neck and foot.
    painter.setBrush(Bezel.darker(125));
    painter.drawPolygon(QPolygonF({QPointF(103, 120), QPointF(117, 120), QPointF(122, 133), QPointF(98, 133)}));
    painter.setBrush(Bezel);
    painter.drawRoundedRect(QRectF(84, 132, 52, 9), 3, 3);
    // Casing and screen.
    painter.drawRoundedRect(QRectF(78, 70, 64, 52), 5, 5);
    const QRectF screen(84, 76, 52, 38);
    painter.setBrush(Screen);
    painter.drawRect(screen);
    // A table on the screen: a heading row, then rows and columns.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ScreenHeading);
    painter.drawRect(QRectF(screen.left() + 1, screen.top() + 1, screen.width() - 2, 7));
    painter.setPen(QPen(ScreenLines, 1));
    for (qreal y = screen.top() + 8.5; y < screen.bottom() - 2; y += 6.5)
        painter.drawLine(QPointF(screen.left() + 3, y), QPointF(screen.right() - 3, y));
    for (qreal x : {screen.left() + 20, screen.left() + 36})
        painter.drawLine(QPointF(x, screen.top() + 2), QPointF(x, screen.bottom() - 3));
    // A power light on the casing.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 230, 90));
    painter.drawEllipse(QPointF(137, 118), 1.6, 1.6);
}

}  // namespace

QImage DrawArtwork(qreal devicePixelRatio, const QColor& matte) {
    const QSize pixels(static_cast<int>(std::ceil(ArtworkSize.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(ArtworkSize.height() * devicePixelRatio)));
    QImage drawing(pixels, QImage::Format_ARGB32_Premultiplied);
    drawing.fill(Qt::transparent);
    {
        QPainter painter(&drawing);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        DrawArrow(painter);
        const qreal his[] = {0, 29, 40};
        StrokeOutlined(painter, Word("HIS", his, QPointF(10, 52)), HisColour, Stroke);
        const qreal dbf[] = {0, 24, 47};
        StrokeOutlined(painter, Word("DBF", dbf, QPointF(148, 52)), DbfColour, Stroke);
        DrawComputer(painter);
    }

    // Flatten onto the ground: well-covered pixels keep their colour over
    // the matte, the rest become ground.
    QImage picture(pixels, QImage::Format_RGB32);
    const QRgb ground = ArtworkGround.rgb();
    const int mr = matte.red(), mg = matte.green(), mb = matte.blue();
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(drawing.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int a = qAlpha(from[x]);
            if (a < 128) {
                to[x] = ground;
                continue;
            }
            const int rest = 255 - a;
            QRgb colour = qRgb(qRed(from[x]) + (mr * rest + 127) / 255, qGreen(from[x]) + (mg * rest + 127) / 255,
                               qBlue(from[x]) + (mb * rest + 127) / 255);
            if (colour == ground) colour = qRgb(255, 255, 1);
            to[x] = colour;
        }
    }
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

}  // namespace window
