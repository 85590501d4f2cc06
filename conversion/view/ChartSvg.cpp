/*
 * Turns a chart model into the text of an SVG picture and provides the layout it is drawn by.
 * ChartSvg works out the height and the ticks once, then appends the title, a group for each strip
 * and the time axis to one growing string. The frame helpers place every strip by the same pixel
 * arithmetic, so grid lines, envelopes and axis ticks line up. EnvelopeOutlines turns pixel
 * columns into polygons, splitting them where too many columns in a row lack readings. Coordinates
 * go through Number, and the title, subtitle and limits through XmlText.
 */
#include "ChartSvg.h"

#include "FieldNames.h"
#include "base/Utf8Text.h"
#include "XmlText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace conversion {
namespace {

constexpr const char* FontFamily = "DejaVu Sans, Arial, Helvetica, sans-serif";
constexpr const char* GridColour = ChartGridColour;
constexpr const char* FrameColour = ChartFrameColour;
constexpr const char* TextColour = ChartTextColour;

// A coordinate to one decimal, the same text in every locale.
std::string Number(double value) {
    std::array<char, 32> text{};
    // Rounding comes first, so that to_chars has only one decimal to write: 96.26 becomes 96.3.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), std::round(value * 10) / 10,
                                   std::chars_format::fixed, 1)
                         .ptr;
    std::string out(text.data(), end);
    // Whole numbers lose their ".0", which keeps a path of thousands of points short: 96.04 is
    // written as "96".
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    // A tiny negative such as -0.04 rounds to negative zero and would otherwise be written as
    // "-0".
    if (out == "-0") out = "0";
    return out;
}

// Text for XML: the five special characters as entities; bytes that do not
// form UTF-8, control characters and U+FFFE and U+FFFF, which XML cannot
// hold, as "?" each.
std::string XmlText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = base::Utf8SequenceAt(text, i);
        // U+FFFE and U+FFFF are the bytes EF BF BE and EF BF BF: well-formed UTF-8, so the length
        // alone does not reveal them. The length test comes first and keeps the read of the third
        // byte inside the text.
        const bool notCharacter = length == 3 && text.compare(i, 2, "\xEF\xBF") == 0 &&
                                  static_cast<unsigned char>(text[i + 2]) >= 0xBE;
        if (notCharacter) {
            out += "???";
            i += 3;
            continue;
        }
        // A length of 0 marks a byte that starts no sequence. Only that byte is replaced, so
        // reading resumes at the next one and the loop still advances. Line breaks are replaced
        // too; a tab is kept.
        if (length == 0 || (c < 0x20 && c != '\t')) {
            out += '?';
            ++i;
            continue;
        }
        // The characters that need entities are all single bytes, so longer sequences are copied
        // as they are.
        if (length == 1) AppendXmlEscaped(out, text[i]);
        else out.append(text, i, length);
        i += length;
    }
    return out;
}

// "x,y", to follow a path command.
std::string Point(double x, double y) {
    std::string point = Number(x);
    point += ',';
    point += Number(y);
    return point;
}

using TFrame = TChartFrame;

// Appends one strip as a group: plot rectangle, grid, name and limits, then the envelope, which
// comes last because SVG paints later elements over earlier ones. The frame must be the strip's
// own, while the ticks are those of the shared axis.
void AppendStrip(std::string& svg, const TChartStrip& strip, const TFrame& frame, const std::vector<TTimeTick>& ticks,
                 double breakColumns) {
    const std::string pen = PenColour(strip.Channel);
    const std::string bottom = Number(frame.Top + frame.Height), right = Number(frame.Left + frame.Width);
    svg += "<g class=\"strip\" id=\"ch" + std::to_string(strip.Channel + 1) + "\">\n";
    svg += "<rect class=\"plot\" x=\"" + Number(frame.Left) + "\" y=\"" + Number(frame.Top) + "\" width=\"" +
           Number(frame.Width) + "\" height=\"" + Number(frame.Height) + "\" fill=\"#ffffff\" stroke=\"" +
           FrameColour + "\"/>\n";
    svg += "<path class=\"grid\" stroke=\"" + std::string(GridColour) + "\" d=\"";
    for (const double fraction : ChartGridFractions) {
        svg += 'M' + Point(frame.Left, frame.Top + fraction * frame.Height) + 'H' + right;
    }
    for (const TTimeTick& tick : ticks) {
        // Ticks at either end would fall on the frame's own edges, so they get no grid line.
        if (tick.Position > 0 && tick.Position < 1)
            svg += 'M' + Point(frame.X(tick.Position), frame.Top) + 'V' + bottom;
    }
    svg += "\"/>\n";
    const std::string labelX = Number(frame.Left - ChartLabelGap);
    svg += "<text class=\"name\" x=\"" + labelX + "\" y=\"" + Number(frame.Top + frame.Height / 2 + ChartNameDrop) +
           "\" text-anchor=\"end\" font-size=\"14\" font-weight=\"bold\" fill=\"" + pen + "\">" +
           ChannelFieldName(strip.Channel + 1) + "</text>\n";
    svg += "<text class=\"high\" x=\"" + labelX + "\" y=\"" + Number(frame.Top + ChartHighDrop) + "\" text-anchor=\"end\">" +
           XmlText(ChartLimitText(strip.High)) + "</text>\n";
    svg += "<text class=\"low\" x=\"" + labelX + "\" y=\"" + Number(frame.Top + frame.Height - ChartLowRise) +
           "\" text-anchor=\"end\">" + XmlText(ChartLimitText(strip.Low)) + "</text>\n";

    // The envelope as closed outlines, one between breaks: the highest
    // readings left to right, then the lowest back. Its stroke keeps a flat
    // trace a line wide.
    std::string outline;
    for (const std::vector<TChartPoint>& part : EnvelopeOutlines(strip, frame, breakColumns)) {
        // Each part starts with its own M, so the part before it must be closed first; the last Z
        // is added when the path is written.
        if (!outline.empty()) outline += 'Z';
        for (std::size_t i = 0; i < part.size(); ++i) {
            // Coordinate pairs that follow an M without a command are read as straight lines, so a
            // space is enough between points.
            outline += i == 0 ? "M" : " ";
            outline += Point(part[i].X, part[i].Y);
        }
    }
    // A channel without readings has no outline, and its path is left out.
    if (!outline.empty())
        svg += "<path class=\"envelope\" fill=\"" + pen + "\" stroke=\"" + pen +
               "\" stroke-width=\"1\" stroke-linejoin=\"round\" d=\"" + outline + "Z\"/>\n";
    svg += "</g>\n";
}

void AppendTimeAxis(std::string& svg, const std::vector<TTimeTick>& ticks, const TFrame& frame) {
    const double base = frame.Top + frame.Height;
    svg += "<g class=\"time-axis\">\n<path stroke=\"" + std::string(FrameColour) + "\" d=\"";
    // The lower-case v is relative: it draws the tick down from the plots' bottom edge.
    for (const TTimeTick& tick : ticks)
        svg += 'M' + Point(frame.X(tick.Position), base) + 'v' + std::to_string(ChartTickLength);
    svg += "\"/>\n";
    for (const TTimeTick& tick : ticks) {
        // Labels at the ends stay inside the picture.
        const char* anchor = tick.Position < 0.02 ? "start" : tick.Position > 0.98 ? "end" : "middle";
        const std::string x = Number(frame.X(tick.Position));
        svg += "<text class=\"time\" x=\"" + x + "\" y=\"" + Number(base + ChartTimeBase) + "\" text-anchor=\"" + anchor +
               "\">" + tick.Label + "</text>\n";
        if (!tick.Date.empty())
            svg += "<text class=\"date\" x=\"" + x + "\" y=\"" + Number(base + ChartDateBase) + "\" text-anchor=\"" + anchor +
                   "\">" + tick.Date + "</text>\n";
    }
    svg += "</g>\n";
}

}  // namespace

const char* PenColour(int channel) {
    static constexpr const char* Pens[] = {"#d7191c", "#1a9641", "#2b5cd8", "#8e3cb8", "#8c510a", "#ef7d00",
                                           "#0098a6", "#d0287a", "#5e7d1a", "#3b3b98", "#a0862a", "#404040"};
    // Twelve pens, used again from the first: channel 12 is drawn like channel 0.
    return Pens[static_cast<std::size_t>(channel) % std::size(Pens)];
}

int ChartHeight(const TChart& chart) {
    // Two strips give 40 + (2 × 100 + 16) + 46 = 302 pixels.
    return ChartTitleHeight + static_cast<int>(PlotsFrame(chart).Height) + ChartAxisHeight;
}

TChartFrame StripFrame(const TChart& chart, int strip) {
    // Strips repeat every 116 pixels, height plus gap, so strip 1 starts at 40 + 116 = 156.
    return {ChartLeftMargin, static_cast<double>(ChartTitleHeight + strip * (ChartStripHeight + ChartStripGap)),
            static_cast<double>(ChartColumns(chart.Width)), ChartStripHeight};
}

TChartFrame PlotsFrame(const TChart& chart) {
    const int strips = static_cast<int>(chart.Strips.size());
    // Gaps lie only between strips, hence one fewer than strips. Without strips the height is 0,
    // not minus one gap.
    const int plotHeight = strips > 0 ? strips * ChartStripHeight + (strips - 1) * ChartStripGap : 0;
    return {ChartLeftMargin, ChartTitleHeight, static_cast<double>(ChartColumns(chart.Width)),
            static_cast<double>(plotHeight)};
}

std::vector<TTimeTick> ChartTicks(const TChart& chart) {
    // The plot's width, not the picture's, decides how many labels have room.
    return TimeTicks(chart.FirstMs, chart.SpanMs, ChartColumns(chart.Width));
}

std::string ChartLimitText(float limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(limit) + 0.0);  // -0 shows as 0
    return text;
}

std::vector<std::vector<TChartPoint>> EnvelopeOutlines(const TChartStrip& strip, const TChartFrame& frame,
                                                       double breakColumns) {
    std::vector<std::vector<TChartPoint>> outlines;
    std::vector<TChartPoint> upper, lower;
    // Ends the current stretch: the lower points are appended in reverse, so upper A, B and lower
    // a, b become A, B, b, a, a ring that does not cross itself. It does nothing when no points
    // are waiting, so no outline is ever empty.
    const auto close = [&] {
        if (upper.empty()) return;
        upper.insert(upper.end(), lower.rbegin(), lower.rend());
        outlines.push_back(std::move(upper));
        // A moved-from vector has no specified content, so it is cleared before the next stretch
        // fills it.
        upper.clear();
        lower.clear();
    };
    const auto columns = static_cast<double>(strip.Columns.size());
    std::size_t last = 0;  // the last column with readings
    for (std::size_t c = 0; c < strip.Columns.size(); ++c) {
        const TEnvelopeColumn& column = strip.Columns[c];
        if (!column.HasReadings()) continue;
        // Counts the empty columns between two with readings: columns 3 and 7 have 7 - 3 - 1 = 3
        // between them, a break only if breakColumns is below 3. The test of upper comes first
        // because last means nothing until a column has been seen. An infinite breakColumns never
        // splits.
        if (!upper.empty() && static_cast<double>(c - last - 1) > breakColumns) close();
        last = c;
        // Points sit at the middle of their column, so with one column per pixel column 0 is drawn
        // half a pixel inside the plot.
        const double x = frame.X((static_cast<double>(c) + 0.5) / columns);
        upper.push_back({x, frame.Y(column.Highest)});
        lower.push_back({x, frame.Y(column.Lowest)});
    }
    // The last stretch has no break after it to close it.
    close();
    return outlines;
}

std::string ChartSvg(const TChart& chart) {
    const int strips = static_cast<int>(chart.Strips.size());
    const int height = ChartHeight(chart);
    // One set of ticks serves both the strips' grid lines and the axis, which keeps them aligned.
    const std::vector<TTimeTick> ticks = ChartTicks(chart);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(chart.Width) + "\" height=\"" +
           std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(chart.Width) + " " +
           std::to_string(height) + "\" font-family=\"" + FontFamily + "\" font-size=\"11\" fill=\"" + TextColour +
           "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text class=\"title\" x=\"" + std::to_string(ChartLeftMargin) +
           "\" y=\"" + std::to_string(ChartTitleBase) + "\" font-size=\"" + std::to_string(ChartLargeFontSize) +
           "\"><tspan font-weight=\"bold\">" + XmlText(chart.Title) + "</tspan><tspan dx=\"" +
           std::to_string(ChartSubtitleGap) + "\">" + XmlText(chart.Subtitle) + "</tspan></text>\n";
    for (int i = 0; i < strips; ++i)
        AppendStrip(svg, chart.Strips[static_cast<std::size_t>(i)], StripFrame(chart, i), ticks, chart.BreakColumns);
    AppendTimeAxis(svg, ticks, PlotsFrame(chart));
    svg += "</svg>\n";
    return svg;
}

}  // namespace conversion
