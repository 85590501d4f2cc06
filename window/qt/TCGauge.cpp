#include "TCGauge.h"

#include "FormDesign.h"

#include <QPainter>

#include <algorithm>

namespace window {

TCGauge::TCGauge(QWidget* parent) : QWidget(parent) {}

void TCGauge::SetProgress(int progress) {
    progress = std::clamp(progress, design::GaugeMin, design::GaugeMax);
    if (progress == Percent) return;
    Percent = progress;
    repaint();
}

void TCGauge::SetForeColor(const QColor& color) {
    Fore = color;
    update();
}

void TCGauge::SetBackColor(const QColor& color) {
    Back = color;
    update();
}

void TCGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A single black border around the bar.
    const QRect outer = rect();
    painter.setPen(Qt::black);
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    const int filled = inner.width() * Percent / 100;
    const QRect done(inner.left(), inner.top(), filled, inner.height());
    const QRect rest(inner.left() + filled, inner.top(), inner.width() - filled, inner.height());
    painter.fillRect(rest, Back);
    painter.fillRect(done, Fore);

    // The text in the bar's colour over the background and in the
    // background's colour over the bar, so it reads over both.
    const QString text = QString::number(Percent) + QLatin1Char('%');
    painter.setFont(font());
    painter.setClipRect(rest);
    painter.setPen(Fore);
    painter.drawText(inner, Qt::AlignCenter, text);
    painter.setClipRect(done);
    painter.setPen(Back);
    painter.drawText(inner, Qt::AlignCenter, text);
}

}  // namespace window
