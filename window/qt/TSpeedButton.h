// A flat picture button: no background of its own, the picture's ground
// colour (its bottom-left pixel) transparent, a raised one-pixel edge only
// under the pointer and a sunken one while pressed, the picture then moved
// one pixel right and down.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

#include <functional>

namespace window {

class TSpeedButton : public QAbstractButton {
    Q_OBJECT

public:
    // Draws the picture for a device pixel ratio; the image carries that
    // ratio, so it is sharp on high-density screens.
    using TGlyphSource = std::function<QImage(qreal devicePixelRatio)>;

    explicit TSpeedButton(QWidget* parent = nullptr);

    void SetGlyph(TGlyphSource source);
    // The picture as drawn, ground colour made transparent, for the ratio.
    QPixmap TransparentGlyph(qreal devicePixelRatio) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TGlyphSource GlyphSource;
    mutable QPixmap Glyph;
    mutable qreal GlyphRatio = 0;
    bool MouseInControl = false;
};

// `image` with every pixel of its bottom-left pixel's colour transparent.
QImage WithTransparentGround(const QImage& image);

}  // namespace window
