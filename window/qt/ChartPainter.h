// A recording's chart (Chart.h) painted with QPainter from the same model
// and layout as its SVG picture, at any scale: sharp on every screen and
// at every size of the dialog that shows it.
#pragma once

#include "ChartSvg.h"
#include "RecordingView.h"

#include <QWidget>

class QPainter;

namespace window {

// Paints `chart` in its own pixels (ChartSvg.h), from (0, 0) to its width
// and the layout's height; the painter's transformation scales it.
void PaintChart(QPainter& painter, const conversion::TChart& chart, const TChartLayout& layout = {});

// A widget that shows one chart in all of its room, laid out for it
// (FitChart).
class TChartView : public QWidget {
    Q_OBJECT

public:
    explicit TChartView(QWidget* parent = nullptr);

    // Shows `chart`, or nothing when it is null; the chart must stay alive
    // while it is shown.
    void SetChart(const conversion::TChart* chart);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const conversion::TChart* Chart = nullptr;
};

}  // namespace window
