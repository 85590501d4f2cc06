/*
 * Draws a flat button from a picture that a function supplies for a device pixel ratio.
 * TransparentGlyph calls that function, clears the ground colour and keeps the result, which
 * sizeHint and paintEvent both use. The mouse events only set a flag and ask for a repaint;
 * paintEvent then chooses the edge.
 */
#include "TSpeedButton.h"

#include <QEnterEvent>
#include <QPainter>

namespace window {

namespace {

const QColor EdgeHighlight(255, 255, 255);
const QColor EdgeShadow(128, 128, 128);

}  // namespace

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::SetGlyph(TGlyphSource source) {
    GlyphSource = std::move(source);
    // Forgets the old source's picture; the layout must then ask for sizeHint again, as the new
    // one may differ in size.
    GlyphRatio = 0;
    Glyph = QPixmap();
    updateGeometry();
    update();
}

QPixmap TSpeedButton::TransparentGlyph(qreal devicePixelRatio) const {
    if (!GlyphSource) return {};
    // One picture is kept, for the last ratio asked for; another ratio draws it anew.
    if (GlyphRatio != devicePixelRatio || Glyph.isNull()) {
        QImage image = WithTransparentGround(GlyphSource(devicePixelRatio));
        image.setDevicePixelRatio(devicePixelRatio);
        Glyph = QPixmap::fromImage(image);
        GlyphRatio = devicePixelRatio;
    }
    return Glyph;
}

QSize TSpeedButton::sizeHint() const {
    const QPixmap glyph = TransparentGlyph(devicePixelRatioF());
    // Measured in logical pixels: a picture of 48 by 44 at ratio 2 asks for 24 by 23, one row
    // being added.
    return glyph.isNull() ? QSize(23, 22) : (glyph.deviceIndependentSize().toSize() + QSize(0, 1));
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool down = isDown();
    const QPixmap glyph = TransparentGlyph(devicePixelRatioF());
    if (!glyph.isNull()) {
        const QSize size = glyph.deviceIndependentSize().toSize();
        QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
        if (down) at += QPoint(1, 1);
        painter.drawPixmap(at, glyph);
    }
    if (!down && !MouseInControl) return;
    const QRect r = rect();
    const QColor& topLeft = down ? EdgeShadow : EdgeHighlight;
    const QColor& bottomRight = down ? EdgeHighlight : EdgeShadow;
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so the shared corners at top right and bottom left take this colour.
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

void TSpeedButton::enterEvent(QEnterEvent* event) {
    MouseInControl = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event) {
    MouseInControl = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QImage WithTransparentGround(const QImage& image) {
    if (image.isNull()) return image;
    // The cast of the lines below relies on this format's 32 bits per pixel.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is set to full on both sides of the comparison, so only red, green and blue decide.
    const QRgb ground = result.pixel(0, result.height() - 1) | 0xFF000000u;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((line[x] | 0xFF000000u) == ground) line[x] = 0;
    }
    return result;
}

}  // namespace window
