// A horizontal progress gauge with its percentage written on the bar.
#pragma once

#include <QColor>
#include <QWidget>

namespace window {

class TCGauge : public QWidget {
    Q_OBJECT

public:
    explicit TCGauge(QWidget* parent = nullptr);

    // The percentage shown, clamped to 0..100. When it changes, the gauge
    // repaints at once, without waiting for the event loop, so it moves
    // during work that pumps no events.
    void SetProgress(int progress);
    int Progress() const { return Percent; }

    void SetForeColor(const QColor& color);
    void SetBackColor(const QColor& color);
    QColor ForeColor() const { return Fore; }
    QColor BackColor() const { return Back; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int Percent = 0;
    QColor Fore = Qt::black;  // the bar done, and the text over the rest
    QColor Back = Qt::white;  // the rest, and the text over the bar
};

}  // namespace window
