/*
 * Lays out the text of --info as labelled lines and a table of statistics, with widths measured by
 * TextWidth so that translated words still line up. InfoLine and ChannelLine share LabelledLine,
 * which works out one column for the values whichever label is printed. PrintRecordingFacts
 * gathers the time lines and the channels' rows in one string before printing it.
 */
#include "InfoStatistics.h"

#include "Console.h"
#include "FieldNames.h"
#include "TextWidth.h"
#include "base/Translation.h"

#include <algorithm>

namespace cli {

using namespace conversion;

namespace {

// The columns of the statistics: the first holds the channel's name, the
// others its numbers, right-aligned; a heading wider than its column
// widens it.
struct TColumn {
    std::string Heading;
    // The least width to begin with; PrintRecordingFacts widens it before any row is laid out.
    int Width;
};

// The order must match the cells of a channel's row in PrintRecordingFacts. A cell added there
// without a column here would be read past the end of the vector.
std::vector<TColumn> StatisticsColumns() {
    return {{Tr("readings"), 11}, {Tr("minimum"), 12}, {Tr("maximum"), 12}, {Tr("mean"), 12},
            // TRANSLATORS: how many readings are raw 0, raw 65535, and how
            // many values the table leaves empty.
            {Tr("at 0"), 8},      {Tr("at 65535"), 9}, {Tr("empty"), 8}};
}

// A new label needs its text here and an entry in the list in LabelledLine, or its width is not
// counted.
std::string LabelText(TInfoLabel label) {
    switch (label) {
    case TInfoLabel::Channels: return Tr("channels:");
    case TInfoLabel::Start: return Tr("start:");
    case TInfoLabel::Interval: return Tr("interval:");
    case TInfoLabel::Samples: return Tr("samples:");
    case TInfoLabel::TableSize: return Tr("table size:");
    case TInfoLabel::First: return Tr("first:");
    case TInfoLabel::Last: return Tr("last:");
    case TInfoLabel::Duration: return Tr("duration:");
    case TInfoLabel::Writes: return Tr("writes:");
    case TInfoLabel::File: return Tr("file:");
    case TInfoLabel::Records: return Tr("records:");
    case TInfoLabel::Note: return Tr("note:");
    }
    return {};
}

std::string LabelledLine(const std::string& label, const std::string& value) {
    constexpr TInfoLabel Labels[] = {TInfoLabel::Channels, TInfoLabel::Start, TInfoLabel::Interval,
                                     TInfoLabel::Samples,  TInfoLabel::TableSize, TInfoLabel::First,
                                     TInfoLabel::Last,     TInfoLabel::Duration,  TInfoLabel::Writes,
                                     TInfoLabel::File,     TInfoLabel::Records,   TInfoLabel::Note};
    int columns = 12;  // "table size: "
    // The extra 1 keeps a space after the widest label. In English "table size:" is 11 wide, so
    // columns stays 12 and values begin in the 15th column, after the two leading spaces.
    for (const TInfoLabel each : Labels) columns = std::max(columns, TextWidth(LabelText(each)) + 1);
    return "  " + PaddedLeft(label, columns) + value + "\n";
}

}  // namespace

std::string InfoLine(TInfoLabel label, const std::string& value) {
    return LabelledLine(LabelText(label), value);
}

std::string ChannelLine(int number, const std::string& value) {
    return LabelledLine(ChannelFieldName(number), value);
}

void PrintRecordingFacts(const TRecordingFacts& facts, std::FILE* out) {
    std::string text;
    if (const auto& times = facts.Times) {
        text += InfoLine(TInfoLabel::First, times->FirstRecord) + InfoLine(TInfoLabel::Last, times->LastRecord) +
                InfoLine(TInfoLabel::Duration, DurationShown(times->DurationTicks));
    } else {
        // In place of the three lines above: the column of their values is
        // not this sentence's.
        text += "  " + Tr("record times: none (%s)", times.Fault().Cause) + "\n";
    }
    if (!facts.Channels.empty()) {
        std::vector<TColumn> columns = StatisticsColumns();
        // The first column's names are left-aligned: a space keeps them off the next.
        columns[0].Width = std::max(columns[0].Width, TextWidth(columns[0].Heading) + 1);
        // No extra space is needed for the other columns, because the row puts one between them.
        for (TColumn& column : columns) column.Width = std::max(column.Width, TextWidth(column.Heading));
        const auto row = [&columns](const std::vector<std::string>& cells) {
            std::string line(2, ' ');
            line += PaddedLeft(cells[0], columns[0].Width);
            for (std::size_t i = 1; i < cells.size(); ++i) {
                // The second cell gets no separator, as the first column already includes its
                // space. With English headings the minimum ends in column 2 + 11 + 12 = 25 and the
                // maximum in column 25 + 1 + 12 = 38.
                if (i > 1) line += ' ';
                line += PaddedRight(cells[i], columns[i].Width);
            }
            return line + '\n';
        };
        std::vector<std::string> headings;
        for (const TColumn& column : columns) headings.push_back(column.Heading);
        text += row(headings);
        for (const TChannelStatistics& channel : facts.Channels)
            text += row({ChannelFieldName(channel.Channel + 1), ValueShown(channel.Minimum),
                         ValueShown(channel.Maximum), ValueShown(channel.Mean), std::to_string(channel.AtFloor),
                         std::to_string(channel.AtCeiling), std::to_string(channel.Empty)});
    }
    Print(out, "%s", text.c_str());
}

}  // namespace cli
