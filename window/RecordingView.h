// A look at a recording, as the window's dialog shows it: what his2dbf
// --info tells and the chart's model, read once by a thread of its own, a
// window of readings at a time, while the dialog paints and answers. The
// dialog asks how far it is, and once it is done, what to show; closing it
// stops the reading. Texts are UTF-8, in the user's language.
#pragma once

#include "Chart.h"
#include "ChartSvg.h"
#include "TableShape.h"

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace window {

// How a chart is laid out down, in the picture's pixels (ChartSvg.h): the
// title above the strips and the time axis below them as in the picture,
// the strips and the gaps between them as high as the layout says. Across,
// every layout is the picture's own; the one made with no arguments is the
// picture's down too.
struct TChartLayout {
    double StripHeight = conversion::ChartStripHeight;
    double StripGap = conversion::ChartStripGap;

    // The plot of strip `strip` (from 0), the rectangle all plots take, and
    // the whole chart's height.
    conversion::TChartFrame Strip(const conversion::TChart& chart, int strip) const;
    conversion::TChartFrame Plots(const conversion::TChart& chart) const;
    double Height(const conversion::TChart& chart) const;
};

// The lowest strip the look draws: the channel's name and both limits
// still fit between the plot's edges.
constexpr double ChartLeastStripHeight = 32;

// The chart as the look lays it out in a room of `width` × `height` pixels:
// as wide as the room, each of the picture's pixels Scale of the room's,
// the strips and their gaps (in the picture's proportion) sharing the
// height the title and the time axis leave, so that every strip and the
// time axis are in sight whatever the number of channels. A room too low
// for strips of ChartLeastStripHeight makes the whole chart smaller.
struct TChartFit {
    TChartLayout Layout;
    double Scale = 0;
};
TChartFit FitChart(const conversion::TChart& chart, double width, double height);

class TRecordingView {
public:
    // Starts reading the history file at `historyPath`: the records and
    // the channels that the table options of `shape` choose.
    explicit TRecordingView(std::string historyPath, conversion::TTableShape shape = {});
    // Stops the reading, if it is still going on, and waits for it.
    ~TRecordingView();
    TRecordingView(const TRecordingView&) = delete;
    TRecordingView& operator=(const TRecordingView&) = delete;

    const std::string& HistoryPath() const { return History; }
    // The dialog's caption: the history file's name.
    std::string Caption() const;

    // How much of the readings is read, 0-100, and whether all is done.
    int Percent() const { return ReadPercent.load(std::memory_order_relaxed); }
    bool Finished() const { return IsFinished.load(std::memory_order_acquire); }

    // Once finished: why there is nothing to show (the message that names
    // the history file and the cause), or empty.
    const std::string& Failure() const { return FailureText; }
    // What --info tells of the header and the record times, as label and
    // value ("Channels:", "4").
    const std::vector<std::pair<std::string, std::string>>& Facts() const { return FactLines; }
    // The channels' table: the header and one row per channel (its name,
    // low and high limit, minimum, maximum, mean, readings at 0 and at
    // 65535, empty values).
    const std::vector<std::string>& StatisticsHeader() const { return Header; }
    const std::vector<std::vector<std::string>>& Statistics() const { return Rows; }
    // The chart, when the records have times to draw it at.
    bool HasChart() const { return ChartDrawn; }
    const conversion::TChart& Chart() const { return ChartModel; }

private:
    void Read();

    std::string History;
    conversion::TTableShape Shape;
    std::atomic<int> ReadPercent{0};
    std::atomic<bool> IsFinished{false};
    std::atomic<bool> StopRequested{false};
    // Written by the reading thread before it finishes, read after.
    std::string FailureText;
    std::vector<std::pair<std::string, std::string>> FactLines;
    std::vector<std::string> Header;
    std::vector<std::vector<std::string>> Rows;
    bool ChartDrawn = false;
    conversion::TChart ChartModel;
    std::thread Reader;
};

}  // namespace window
