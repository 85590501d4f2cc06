/*
 * Paints a recording's chart with QPainter, from positions, colours and texts that the shared
 * chart code works out. PaintChart clears the picture and writes the title, then paints one strip
 * per channel and the time axis below, handing the same ticks to both so that grid lines and
 * labels agree. All of it is in chart units; the caller sets the scale first. TChartView does so
 * on every repaint, fitting the chart it points to into the widget's current size.
 */
#include "ChartPainter.h"

#include "FieldNames.h"
#include "QtApplication.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace window {

namespace {

using namespace conversion;

QColor Colour(const char* hex) { return QColor(QString::fromLatin1(hex)); }

// A size in pixels, unlike one in points, does not depend on the screen's resolution, so text
// keeps its proportion to the chart under the painter's scale. The style hint guides Qt to another
// sans serif where the named font is not installed.
QFont ChartFont(int size, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

enum class TAnchor { Start, Middle, End };

// Text with its base line at `y`, anchored at `x` as SVG anchors it.
void Text(QPainter& painter, double x, double y, const QString& text, TAnchor anchor) {
    // Measured with the painter's current font, so the font must be set before the call. A text 40
    // wide at x = 100 starts at 100, 80 or 60 for Start, Middle and End.
    const double width = QFontMetricsF(painter.font()).horizontalAdvance(text);
    const double left = anchor == TAnchor::Start ? x : anchor == TAnchor::Middle ? x - width / 2 : x - width;
    painter.drawText(QPointF(left, y), text);
}

// One device pixel wide, whatever the scale.
QPen Line(const QColor& colour) {
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    return pen;
}

// Paints from back to front: white ground, grid, frame, trace, labels. The trace has to come after
// the grid and the frame to lie over them.
void PaintStrip(QPainter& painter, const TChartStrip& strip, const TChartFrame& frame,
                const std::vector<TTimeTick>& ticks, double breakColumns) {
    const QColor pen = Colour(PenColour(strip.Channel));
    const QRectF plot(frame.Left, frame.Top, frame.Width, frame.Height);
    painter.fillRect(plot, Qt::white);
    painter.setPen(Line(Colour(ChartGridColour)));
    // The fractions count from the top of the plot downwards.
    for (const double fraction : ChartGridFractions) {
        const double y = frame.Top + fraction * frame.Height;
        painter.drawLine(QPointF(frame.Left, y), QPointF(frame.Left + frame.Width, y));
    }
    // Ticks exactly at 0 or 1 are left out, as the frame's own sides are drawn there.
    for (const TTimeTick& tick : ticks)
        if (tick.Position > 0 && tick.Position < 1)
            painter.drawLine(QPointF(frame.X(tick.Position), frame.Top),
                             QPointF(frame.X(tick.Position), frame.Top + frame.Height));
    painter.setPen(Line(Colour(ChartFrameColour)));
    // drawRect fills with the current brush, so without this it could paint over the grid.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    const std::vector<std::vector<TChartPoint>> outlines = EnvelopeOutlines(strip, frame, breakColumns);
    if (!outlines.empty()) {
        QPainterPath path;
        for (const std::vector<TChartPoint>& outline : outlines) {
            // Takes the first point unasked: an outline in the list must not be empty.
            path.moveTo(outline.front().X, outline.front().Y);
            for (std::size_t i = 1; i < outline.size(); ++i) path.lineTo(outline[i].X, outline[i].Y);
            path.closeSubpath();
        }
        // The stroke keeps a flat trace a line wide, as the picture's does.
        QPen trace(pen, 1);
        // Round joins keep the sharp turns of a trace from growing spikes. Unlike the pens from
        // Line, this one is not cosmetic, so its width follows the chart's scale.
        trace.setJoinStyle(Qt::RoundJoin);
        painter.setPen(trace);
        painter.setBrush(pen);
        painter.drawPath(path);
        painter.setBrush(Qt::NoBrush);
    }

    // All three labels end at this x, right-aligned beside the plot. Their y is a base line, hence
    // the small drops and rises that set them against the middle, top and bottom.
    const double labelX = frame.Left - ChartLabelGap;
    painter.setFont(ChartFont(ChartLargeFontSize, true));
    painter.setPen(pen);
    // The strip counts channels from 0 and the field names from 1, so channel 0 asks for the name
    // of 1.
    Text(painter, labelX, frame.Top + frame.Height / 2 + ChartNameDrop,
         QStringOf(conversion::ChannelFieldName(strip.Channel + 1)), TAnchor::End);
    painter.setFont(ChartFont(ChartFontSize, false));
    painter.setPen(Colour(ChartTextColour));
    Text(painter, labelX, frame.Top + ChartHighDrop, QStringOf(ChartLimitText(strip.High)), TAnchor::End);
    Text(painter, labelX, frame.Top + frame.Height - ChartLowRise, QStringOf(ChartLimitText(strip.Low)), TAnchor::End);
}

void PaintTimeAxis(QPainter& painter, const std::vector<TTimeTick>& ticks, const TChartFrame& frame) {
    // The bottom edge of the plots, from which the tick marks and both rows of labels are measured
    // downwards.
    const double base = frame.Top + frame.Height;
    painter.setPen(Line(Colour(ChartFrameColour)));
    for (const TTimeTick& tick : ticks)
        painter.drawLine(QPointF(frame.X(tick.Position), base), QPointF(frame.X(tick.Position), base + ChartTickLength));
    painter.setFont(ChartFont(ChartFontSize, false));
    painter.setPen(Colour(ChartTextColour));
    for (const TTimeTick& tick : ticks) {
        // Labels at the ends stay inside the picture.
        const TAnchor anchor = tick.Position < 0.02 ? TAnchor::Start : tick.Position > 0.98 ? TAnchor::End : TAnchor::Middle;
        const double x = frame.X(tick.Position);
        Text(painter, x, base + ChartTimeBase, QStringOf(tick.Label), anchor);
        // The date goes in a second row, only under ticks that carry one, with the same anchor as
        // the time above it.
        if (!tick.Date.empty()) Text(painter, x, base + ChartDateBase, QStringOf(tick.Date), anchor);
    }
}

}  // namespace

// Expects a painter already scaled to chart units. Save and restore give the caller back its pen,
// font and hints.
void PaintChart(QPainter& painter, const TChart& chart, const TChartLayout& layout) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, chart.Width, layout.Height(chart)), Qt::white);
    // Worked out once for the strips and the axis, so grid lines meet their tick marks.
    const std::vector<TTimeTick> ticks = ChartTicks(chart);
    painter.setPen(Colour(ChartTextColour));
    painter.setFont(ChartFont(ChartLargeFontSize, true));
    const QString title = QStringOf(chart.Title);
    painter.drawText(QPointF(ChartLeftMargin, ChartTitleBase), title);
    // Has to be measured while the bold font is still set; the plain font of the subtitle would
    // give another width and a wrong gap.
    const double titleWidth = QFontMetricsF(painter.font()).horizontalAdvance(title);
    painter.setFont(ChartFont(ChartLargeFontSize, false));
    painter.drawText(QPointF(ChartLeftMargin + titleWidth + ChartSubtitleGap, ChartTitleBase), QStringOf(chart.Subtitle));
    for (std::size_t i = 0; i < chart.Strips.size(); ++i)
        PaintStrip(painter, chart.Strips[i], layout.Strip(chart, static_cast<int>(i)), ticks, chart.BreakColumns);
    PaintTimeAxis(painter, ticks, layout.Plots(chart));
    painter.restore();
}

TChartView::TChartView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Keeps the pointer, not a copy: the chart must live until another one or null is set here. The
// repaint is only scheduled, so the chart is read after this returns.
void TChartView::SetChart(const TChart* chart) {
    Chart = chart;
    update();
}

QSize TChartView::sizeHint() const { return QSize(DefaultChartWidth / 2, 300); }

QSize TChartView::minimumSizeHint() const { return QSize(MinChartWidth / 2, 120); }

void TChartView::paintEvent(QPaintEvent*) {
    // Without a chart, or with one that has no width yet, the widget shows just its background.
    if (!Chart || Chart->Width <= 0) return;
    // Fitted anew at each repaint, so a resized window needs no further handling. The scale must
    // be set before PaintChart, which draws in the units of this layout.
    const TChartFit fit = FitChart(*Chart, width(), height());
    QPainter painter(this);
    painter.scale(fit.Scale, fit.Scale);
    PaintChart(painter, *Chart, fit.Layout);
}

}  // namespace window
