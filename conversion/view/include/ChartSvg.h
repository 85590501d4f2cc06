// The chart of a recording: one strip per channel, stacked like the
// recorder's pens, each with its own scale from the channel's low to its
// high limit, over a shared time axis. The model and its layout are what
// the SVG picture is written from and what a window paints natively.
#pragma once

#include "ChartEnvelope.h"
#include "ChartTimeAxis.h"

#include <limits>
#include <string>
#include <vector>

namespace conversion {

// A chart's width in pixels.
constexpr int DefaultChartWidth = 1200;
constexpr int MinChartWidth = 400;
constexpr int MaxChartWidth = 10'000;  // keeps the picture, and the memory it takes, bounded

struct TChartStrip {
    int Channel = 0;  // from 0; named "CH n" and drawn in pen n's colour
    float Low = 0;    // the scale: raw 0 at the bottom
    float High = 0;   // raw 65535 at the top
    std::vector<TEnvelopeColumn> Columns;
};

struct TChart {
    int Width = DefaultChartWidth;  // pixels, margins and all
    std::string Title;              // UTF-8: the recording's name
    std::string Subtitle;           // after it: what span it covers
    std::vector<TChartStrip> Strips;
    std::int64_t FirstMs = 0;  // the axis: from the first record's time
    double SpanMs = 0;         // for as long as the records cover
    // More columns without readings in a row than this are a break in the
    // recording (between joined files), where the envelope's outline is
    // broken; one recording has none.
    double BreakColumns = std::numeric_limits<double>::infinity();
};

// The plot's margins: the scale and the name sit left of it.
constexpr int ChartLeftMargin = 96;
constexpr int ChartRightMargin = 24;
// The number of envelope columns, one per pixel column of the plot, in a
// chart `width` pixels wide.
inline int ChartColumns(int width) { return width - ChartLeftMargin - ChartRightMargin; }

// Pen colours in the recorder's order, "#rrggbb", for the channels from 0.
const char* PenColour(int channel);
// The other colours, "#rrggbb": the plot's grid, its frame and the ticks,
// the texts. The picture's ground and the plots are white.
constexpr const char* ChartGridColour = "#e2e2e2";
constexpr const char* ChartFrameColour = "#8c8c8c";
constexpr const char* ChartTextColour = "#333333";
// Text sizes in pixels: the labels, and the title and the channels' names.
constexpr int ChartFontSize = 11;
constexpr int ChartLargeFontSize = 14;

// The layout, in pixels from the picture's top left corner.
constexpr int ChartTitleHeight = 40;  // above the first strip; the title's base line at 24
constexpr int ChartTitleBase = 24;
constexpr int ChartStripHeight = 100;
constexpr int ChartStripGap = 16;
constexpr int ChartAxisHeight = 46;  // below the last strip
constexpr int ChartTickLength = 5;   // down from the plots' bottom edge
constexpr int ChartTimeBase = 18;    // a tick's time label's base line below that edge
constexpr int ChartDateBase = 33;    // and its date's
constexpr int ChartSubtitleGap = 16;  // between the title and the subtitle after it
// A strip's labels, right-aligned this far left of its plot: the name's base
// line 5 below the plot's middle, the high limit's 10 below its top, the
// low limit's 1 above its bottom.
constexpr int ChartLabelGap = 6;
constexpr int ChartNameDrop = 5;
constexpr int ChartHighDrop = 10;
constexpr int ChartLowRise = 1;

struct TChartPoint {
    double X, Y;
};

// A rectangle of the picture holding a plot, with the positions in it.
struct TChartFrame {
    double Left, Top, Width, Height;
    // A time axis position (0 to 1) across the plot.
    double X(double position) const { return Left + position * Width; }
    // Raw 0 at the bottom edge, raw 65535 at the top one.
    double Y(std::uint16_t raw) const { return Top + (1.0 - raw / 65535.0) * Height; }
};

int ChartHeight(const TChart& chart);
// The plot of strip `strip` (from 0), and the rectangle all plots take.
TChartFrame StripFrame(const TChart& chart, int strip);
TChartFrame PlotsFrame(const TChart& chart);
// The fractions of a plot's height where its grid lines go.
constexpr double ChartGridFractions[] = {0.25, 0.5, 0.75};
// The ticks of the time axis under the plots.
std::vector<TTimeTick> ChartTicks(const TChart& chart);
// A channel limit as a scale label: up to six significant digits.
std::string ChartLimitText(float limit);
// The strip's envelope in `frame` as closed outlines, one for each stretch
// of columns between breaks (TChart::BreakColumns): the highest readings
// left to right, then the lowest back; none without readings.
std::vector<std::vector<TChartPoint>> EnvelopeOutlines(const TChartStrip& strip, const TChartFrame& frame,
                                                       double breakColumns);

std::string ChartSvg(const TChart& chart);

}  // namespace conversion
