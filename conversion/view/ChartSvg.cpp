#include "ChartSvg.h"

#include "Utf8Text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace conversion {
namespace {

constexpr int TitleHeight = 40;  // above the first strip
constexpr int StripHeight = 100;
constexpr int StripGap = 16;
constexpr int AxisHeight = 46;  // below the last strip: ticks, times, dates
constexpr const char* FontFamily = "DejaVu Sans, Arial, Helvetica, sans-serif";
constexpr const char* GridColour = "#e2e2e2";
constexpr const char* FrameColour = "#8c8c8c";
constexpr const char* TextColour = "#333333";

// A coordinate to one decimal, the same text in every locale.
std::string Number(double value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), std::round(value * 10) / 10,
                                   std::chars_format::fixed, 1)
                         .ptr;
    std::string out(text.data(), end);
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    if (out == "-0") out = "0";
    return out;
}

// A channel limit as a scale label: up to six significant digits.
std::string LimitText(float limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(limit) + 0.0);  // -0 shows as 0
    return text;
}

// Text for XML: the five special characters as entities; bytes that do not
// form UTF-8, control characters and U+FFFE and U+FFFF, which XML cannot
// hold, as "?" each.
std::string XmlText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceAt(text, i);
        const bool notCharacter = length == 3 && text.compare(i, 2, "\xEF\xBF") == 0 &&
                                  static_cast<unsigned char>(text[i + 2]) >= 0xBE;
        if (notCharacter) {
            out += "???";
            i += 3;
            continue;
        }
        if (length == 0 || (c < 0x20 && c != '\t')) {
            out += '?';
            ++i;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out.append(text, i, length);
        }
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

struct TFrame {
    double Left, Top, Width, Height;
    double X(double position) const { return Left + position * Width; }
    // Raw 0 at the bottom edge, raw 65535 at the top one.
    double Y(std::uint16_t raw) const { return Top + (1.0 - raw / 65535.0) * Height; }
};

void AppendStrip(std::string& svg, const TChartStrip& strip, const TFrame& frame,
                 const std::vector<TTimeTick>& ticks) {
    const std::string pen = PenColour(strip.Channel);
    const std::string bottom = Number(frame.Top + frame.Height), right = Number(frame.Left + frame.Width);
    svg += "<g class=\"strip\" id=\"ch" + std::to_string(strip.Channel + 1) + "\">\n";
    svg += "<rect class=\"plot\" x=\"" + Number(frame.Left) + "\" y=\"" + Number(frame.Top) + "\" width=\"" +
           Number(frame.Width) + "\" height=\"" + Number(frame.Height) + "\" fill=\"#ffffff\" stroke=\"" +
           FrameColour + "\"/>\n";
    svg += "<path class=\"grid\" stroke=\"" + std::string(GridColour) + "\" d=\"";
    for (const double fraction : {0.25, 0.5, 0.75}) {
        svg += 'M' + Point(frame.Left, frame.Top + fraction * frame.Height) + 'H' + right;
    }
    for (const TTimeTick& tick : ticks) {
        if (tick.Position > 0 && tick.Position < 1)
            svg += 'M' + Point(frame.X(tick.Position), frame.Top) + 'V' + bottom;
    }
    svg += "\"/>\n";
    const std::string labelX = Number(frame.Left - 6);
    svg += "<text class=\"name\" x=\"" + labelX + "\" y=\"" + Number(frame.Top + frame.Height / 2 + 5) +
           "\" text-anchor=\"end\" font-size=\"14\" font-weight=\"bold\" fill=\"" + pen + "\">CH " +
           std::to_string(strip.Channel + 1) + "</text>\n";
    svg += "<text class=\"high\" x=\"" + labelX + "\" y=\"" + Number(frame.Top + 10) + "\" text-anchor=\"end\">" +
           XmlText(LimitText(strip.High)) + "</text>\n";
    svg += "<text class=\"low\" x=\"" + labelX + "\" y=\"" + Number(frame.Top + frame.Height - 1) +
           "\" text-anchor=\"end\">" + XmlText(LimitText(strip.Low)) + "</text>\n";

    // The envelope as one closed outline: the highest readings left to right,
    // then the lowest back. Its stroke keeps a flat trace a line wide.
    std::string outline;
    std::vector<std::string> lower;
    const auto columns = static_cast<double>(strip.Columns.size());
    for (std::size_t c = 0; c < strip.Columns.size(); ++c) {
        const TEnvelopeColumn& column = strip.Columns[c];
        if (!column.HasReadings()) continue;
        const std::string x = Number(frame.X((static_cast<double>(c) + 0.5) / columns));
        outline += (outline.empty() ? "M" : " ") + x + "," + Number(frame.Y(column.Highest));
        lower.push_back(x + "," + Number(frame.Y(column.Lowest)));
    }
    for (auto point = lower.rbegin(); point != lower.rend(); ++point) outline += " " + *point;
    if (!outline.empty())
        svg += "<path class=\"envelope\" fill=\"" + pen + "\" stroke=\"" + pen +
               "\" stroke-width=\"1\" stroke-linejoin=\"round\" d=\"" + outline + "Z\"/>\n";
    svg += "</g>\n";
}

void AppendTimeAxis(std::string& svg, const std::vector<TTimeTick>& ticks, const TFrame& frame) {
    const double base = frame.Top + frame.Height;
    svg += "<g class=\"time-axis\">\n<path stroke=\"" + std::string(FrameColour) + "\" d=\"";
    for (const TTimeTick& tick : ticks)
        svg += 'M' + Point(frame.X(tick.Position), base) + "v5";
    svg += "\"/>\n";
    for (const TTimeTick& tick : ticks) {
        // Labels at the ends stay inside the picture.
        const char* anchor = tick.Position < 0.02 ? "start" : tick.Position > 0.98 ? "end" : "middle";
        const std::string x = Number(frame.X(tick.Position));
        svg += "<text class=\"time\" x=\"" + x + "\" y=\"" + Number(base + 18) + "\" text-anchor=\"" + anchor +
               "\">" + tick.Label + "</text>\n";
        if (!tick.Date.empty())
            svg += "<text class=\"date\" x=\"" + x + "\" y=\"" + Number(base + 33) + "\" text-anchor=\"" + anchor +
                   "\">" + tick.Date + "</text>\n";
    }
    svg += "</g>\n";
}

}  // namespace

const char* PenColour(int channel) {
    static constexpr const char* Pens[] = {"#d7191c", "#1a9641", "#2b5cd8", "#8e3cb8", "#8c510a", "#ef7d00",
                                           "#0098a6", "#d0287a", "#5e7d1a", "#3b3b98", "#a0862a", "#404040"};
    return Pens[static_cast<std::size_t>(channel) % std::size(Pens)];
}

std::string ChartSvg(const TChart& chart) {
    const int strips = static_cast<int>(chart.Strips.size());
    const int plotHeight = strips > 0 ? strips * StripHeight + (strips - 1) * StripGap : 0;
    const int height = TitleHeight + plotHeight + AxisHeight;
    const double plotWidth = ChartColumns(chart.Width);
    const std::vector<TTimeTick> ticks = TimeTicks(chart.FirstMs, chart.SpanMs, plotWidth);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(chart.Width) + "\" height=\"" +
           std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(chart.Width) + " " +
           std::to_string(height) + "\" font-family=\"" + FontFamily + "\" font-size=\"11\" fill=\"" + TextColour +
           "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text class=\"title\" x=\"" + std::to_string(ChartLeftMargin) +
           "\" y=\"24\" font-size=\"14\"><tspan font-weight=\"bold\">" + XmlText(chart.Title) +
           "</tspan><tspan dx=\"16\">" + XmlText(chart.Subtitle) + "</tspan></text>\n";
    for (int i = 0; i < strips; ++i) {
        const TFrame frame{ChartLeftMargin, static_cast<double>(TitleHeight + i * (StripHeight + StripGap)),
                           plotWidth, StripHeight};
        AppendStrip(svg, chart.Strips[static_cast<std::size_t>(i)], frame, ticks);
    }
    AppendTimeAxis(svg, ticks, TFrame{ChartLeftMargin, TitleHeight, plotWidth, static_cast<double>(plotHeight)});
    svg += "</svg>\n";
    return svg;
}

}  // namespace conversion
