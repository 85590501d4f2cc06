// The chart of a recording as an SVG picture, written out as text: one
// strip per channel, stacked like the recorder's pens, each with its own
// scale from the channel's low to its high limit, over a shared time axis.
#pragma once

#include "ChartEnvelope.h"
#include "ChartTimeAxis.h"

#include <string>
#include <vector>

namespace conversion {

struct TChartStrip {
    int Channel = 0;  // from 0; named "CH n" and drawn in pen n's colour
    float Low = 0;    // the scale: raw 0 at the bottom
    float High = 0;   // raw 65535 at the top
    std::vector<TEnvelopeColumn> Columns;
};

struct TChart {
    int Width = 1200;   // pixels, margins and all
    std::string Title;     // UTF-8: the recording's name
    std::string Subtitle;  // after it: what span it covers
    std::vector<TChartStrip> Strips;
    std::int64_t FirstMs = 0;  // the axis: from the first record's time
    double SpanMs = 0;         // for as long as the records cover
};

// The plot's margins: the scale and the name sit left of it.
constexpr int ChartLeftMargin = 96;
constexpr int ChartRightMargin = 24;
// The number of envelope columns, one per pixel column of the plot, in a
// chart `width` pixels wide.
inline int ChartColumns(int width) { return width - ChartLeftMargin - ChartRightMargin; }

// Pen colours in the recorder's order, "#rrggbb", for the channels from 0.
const char* PenColour(int channel);

std::string ChartSvg(const TChart& chart);

}  // namespace conversion
