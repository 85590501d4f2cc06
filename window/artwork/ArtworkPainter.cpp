/*
 * Turns the artwork's vector drawings into Qt images at whatever size is asked for. PaintDrawing
 * translates shapes into Qt paths, pens and brushes; Painted runs it on a transparent, scaled
 * image, which the icons and the button's picture both start from. The icons keep their smooth
 * transparency. The button's picture is flattened to opaque pixels in which one colour, the
 * ground, stands for transparent.
 */
#include "ArtworkPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace window {

namespace {

QPainterPath QtPath(const artwork::TPath& path) {
    using TKind = artwork::TPathStep::TKind;
    QPainterPath out;
    for (const artwork::TPathStep& step : path) {
        const QPointF to(step.To.X, step.To.Y);
        switch (step.Kind) {
        case TKind::MoveTo:
            out.moveTo(to);
            break;
        case TKind::LineTo:
            out.lineTo(to);
            break;
        case TKind::CubicTo:
            out.cubicTo(QPointF(step.Control1.X, step.Control1.Y), QPointF(step.Control2.X, step.Control2.Y), to);
            break;
        case TKind::Close:
            out.closeSubpath();
            break;
        }
    }
    return out;
}

// The width is in the drawing's units and grows with the painter's scale. A cap other than Square
// becomes flat, and a join other than Miter becomes a bevel.
QPen QtPen(const artwork::TPen& pen) {
    using TPen = artwork::TPen;
    return QPen(QColorOf(pen.Colour), pen.Width, Qt::SolidLine, pen.Cap == TPen::TCap::Square ? Qt::SquareCap : Qt::FlatCap,
                pen.Join == TPen::TJoin::Miter ? Qt::MiterJoin : Qt::BevelJoin);
}

// `drawing` over a transparent ground, `scale` device pixels per unit.
QImage Painted(const artwork::TDrawing& drawing, QSize pixels, qreal scale) {
    // Premultiplied colours are what DrawArtwork's blending counts on.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is painted over
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    PaintDrawing(painter, drawing);
    return image;
}

// A square icon of `pixels` from its drawing.
QImage SquareIcon(const artwork::TDrawing& icon, int pixels) {
    // The scale comes from the width alone, so the drawing must be as high as it is wide to fill
    // the icon. The conversion turns premultiplied colours back into plain ones with separate
    // alpha.
    return Painted(icon, QSize(pixels, pixels), pixels / icon.Width).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QColor QColorOf(const artwork::TColour& colour) { return QColor(colour.Red, colour.Green, colour.Blue); }

void PaintDrawing(QPainter& painter, const artwork::TDrawing& drawing) {
    // Shapes are painted in list order, later ones on top. A missing pen or fill is set to none
    // explicitly, or the previous shape's would still apply.
    for (const artwork::TShape& shape : drawing.Shapes) {
        painter.setPen(shape.Pen ? QtPen(*shape.Pen) : QPen(Qt::NoPen));
        painter.setBrush(shape.Fill ? QBrush(QColorOf(*shape.Fill)) : QBrush(Qt::NoBrush));
        painter.drawPath(QtPath(shape.Path));
    }
}

QImage DrawArtwork(qreal devicePixelRatio, const QColor& matte) {
    const artwork::TDrawing picture = artwork::ButtonPicture();
    // Rounded up so that a fraction of a pixel at the right or bottom edge is not cut off: 33
    // units at a ratio of 1.25 make 41.25, hence 42 pixels.
    const QSize pixels(static_cast<int>(std::ceil(picture.Width * devicePixelRatio)),
                       static_cast<int>(std::ceil(picture.Height * devicePixelRatio)));
    const QImage drawing = Painted(picture, pixels, devicePixelRatio);

    // Flatten onto the ground: well-covered pixels keep their colour over
    // the matte, the rest become ground.
    QImage flat(pixels, QImage::Format_RGB32);
    const QRgb ground = QColorOf(artwork::Ground).rgb();
    const int mr = matte.red(), mg = matte.green(), mb = matte.blue();
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(drawing.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(flat.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int a = qAlpha(from[x]);
            if (a < 128) {
                to[x] = ground;
                continue;
            }
            // The drawing's part is already multiplied by its alpha, so only the matte is
            // weighted; adding 127 rounds the division. With alpha 200, a stored red of 150 and a
            // matte red of 240, it is 150 + (240 * 55 + 127) / 255 = 202. The sum cannot pass 255,
            // as a premultiplied value is at most its alpha.
            const int rest = 255 - a;
            QRgb colour = qRgb(qRed(from[x]) + (mr * rest + 127) / 255, qGreen(from[x]) + (mg * rest + 127) / 255,
                               qBlue(from[x]) + (mb * rest + 127) / 255);
            // A covered pixel that happens to match the ground would vanish with it, so it gets a
            // different colour.
            if (colour == ground) colour = qRgb(255, 255, 1);
            to[x] = colour;
        }
    }
    // Makes Qt lay the image out in logical units, its pixels divided by the ratio.
    flat.setDevicePixelRatio(devicePixelRatio);
    return flat;
}

QImage DrawIcon(int pixels) { return SquareIcon(artwork::ApplicationIcon(), pixels); }

QImage DrawHistoryFileIcon(int pixels) { return SquareIcon(artwork::HistoryFileIcon(), pixels); }

QIcon ApplicationIcon() {
    QIcon icon;
    // Each size is painted afresh from the drawing, not shrunk from a larger image, so small icons
    // keep clean edges.
    for (int pixels : artwork::IconSizes) icon.addPixmap(QPixmap::fromImage(DrawIcon(pixels)));
    return icon;
}

}  // namespace window
