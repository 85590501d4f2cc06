/*
 * Computes where a recording's chart goes on screen and fills in the texts and the chart model
 * that a look at the recording shows. The view's constructor starts a thread that runs Read, which
 * loads the file, narrows it to the chosen records and channels, and turns the outcome into
 * display strings. The two threads share plain members without a lock: the reader writes them,
 * then raises IsFinished, and the other side may read them only after Finished() returns true. The
 * progress figure and the stop request are atomics, usable at any time.
 */
#include "RecordingView.h"

#include "Conversion.h"
#include "FieldNames.h"
#include "Messages.h"
#include "RecordingFacts.h"
#include "RecordingLook.h"
#include "host/Host.h"
#include "base/Translation.h"

namespace window {

using namespace conversion;

TChartFrame TChartLayout::Strip(const TChart& chart, int strip) const {
    return {ChartLeftMargin, ChartTitleHeight + strip * (StripHeight + StripGap),
            static_cast<double>(ChartColumns(chart.Width)), StripHeight};
}

TChartFrame TChartLayout::Plots(const TChart& chart) const {
    const auto strips = static_cast<double>(chart.Strips.size());
    // Four strips have three gaps between them. With no strips the formula would give a negative
    // height of one gap, hence the separate 0.
    const double height = strips > 0 ? strips * StripHeight + (strips - 1) * StripGap : 0;
    return {ChartLeftMargin, ChartTitleHeight, static_cast<double>(ChartColumns(chart.Width)), height};
}

double TChartLayout::Height(const TChart& chart) const {
    return ChartTitleHeight + Plots(chart).Height + ChartAxisHeight;
}

TChartFit FitChart(const TChart& chart, double width, double height) {
    TChartFit fit;
    // An empty chart or room returns with Scale still 0, which also keeps the divisions below away
    // from zero.
    if (chart.Width <= 0 || width <= 0 || height <= 0) return fit;
    fit.Scale = width / chart.Width;
    const auto strips = static_cast<double>(chart.Strips.size());
    if (strips == 0) return fit;
    // A strip and the gap below it keep the picture's proportion.
    constexpr double gapPerStrip = static_cast<double>(ChartStripGap) / ChartStripHeight;
    // The height of all strips and gaps counted in strip heights: four strips make 4 + 3 *
    // gapPerStrip.
    const double stripsHigh = strips + (strips - 1) * gapPerStrip;
    const double around = ChartTitleHeight + ChartAxisHeight;
    // The room's height is turned into picture pixels first, because the title and the axis are
    // measured in those; what they leave is shared among the strips.
    double strip = (height / fit.Scale - around) / stripsHigh;
    if (strip < ChartLeastStripHeight) {
        strip = ChartLeastStripHeight;
        // With the strips held at the least height, the scale now follows from the height instead
        // of the width. It comes out smaller than before, so the chart fills the room's height and
        // is narrower than the room.
        fit.Scale = height / (around + strip * stripsHigh);
    }
    fit.Layout.StripHeight = strip;
    fit.Layout.StripGap = strip * gapPerStrip;
    return fit;
}

TRecordingView::TRecordingView(std::string historyPath, TTableShape shape)
    : History(std::move(historyPath)), Shape(std::move(shape)) {
    // Started in the body, when all members are initialized, since Read uses them at once.
    Reader = std::thread([this] { Read(); });
}

TRecordingView::~TRecordingView() {
    // The request must come before the join, or closing would wait for the whole recording to be
    // read. The join must come before the members go, because Read still writes to them, and
    // destroying a joinable std::thread ends the program.
    StopRequested = true;
    if (Reader.joinable()) Reader.join();
}

// Also called on the reading thread; that needs no lock because History does not change after
// construction.
std::string TRecordingView::Caption() const { return History.substr(host::FolderOf(History).size()); }

void TRecordingView::Read() {
    // Raises the flag on every way out of Read. It stands outside the try block, so even the catch
    // handler's FailureText is written before the flag, and the release store makes all those
    // writes visible to whoever sees Finished() return true.
    struct TFinish {
        std::atomic<bool>& Flag;
        ~TFinish() { Flag.store(true, std::memory_order_release); }
    } finish{IsFinished};
    try {
        auto read = ReadHisFile(History);
        if (!read) {
            FailureText = HistoryFileMessage(History, read.Fault().Cause);
            return;
        }
        const THisData& data = *read;
        const THisHeader& header = data.Header;
        const TResult<TRecordSelection> selected = SelectionOf(data, Shape);
        if (!selected) {
            FailureText = HistoryFileMessage(History, selected.Fault().Cause);
            return;
        }
        const TRecordSelection& selection = *selected;
        TResult<std::optional<TRecordingLook>> outcome =
            LookAtRecording(data, selection, DefaultChartWidth, Caption(), [this](std::uint64_t done, std::uint64_t total) {
                // A total of 0 counts as complete and avoids a division by zero; 50 of 200 gives
                // 25. Relaxed order is enough because no other data is read on the strength of
                // this number.
                ReadPercent.store(total == 0 ? 100 : static_cast<int>(done * 100 / total), std::memory_order_relaxed);
                return !StopRequested.load(std::memory_order_relaxed);
            });
        if (!outcome) {
            FailureText = HistoryFileMessage(History, outcome.Fault().Cause);
            return;
        }
        // The outcome has two layers: a fault was handled above, and an empty optional means the
        // callback returned false. No failure text is set then, as the view is already being
        // destroyed.
        if (!*outcome) return;  // stopped
        TRecordingLook& look = **outcome;
        const TRecordingFacts& facts = look.Facts;
        FactLines = {
            {Tr("Channels:"), std::to_string(data.ChannelCount())},
            {Tr("Start:"), StartShown(StartText(header))},
            {Tr("Interval:"), IntervalShown(header)},
            {Tr("Records:"), SamplesShown(header.SampleCount, TDigits::Grouped)},
            {Tr("Table size:"), TableSizeShown(header, TDigits::Grouped)},
        };
        // The result stays in scope in the else branch, where its fault gives the reason for the
        // one line that replaces these three.
        if (const auto& times = facts.Times) {
            FactLines.push_back({Tr("First:"), times->FirstRecord});
            FactLines.push_back({Tr("Last:"), times->LastRecord});
            FactLines.push_back({Tr("Duration:"), DurationShown(times->DurationTicks)});
        } else {
            FactLines.push_back({Tr("Record times:"), Tr("none (%s)", times.Fault().Cause)});
        }
        Header = {Tr("Channel"), Tr("Low"),  Tr("High"),     Tr("Minimum"), Tr("Maximum"),
                  Tr("Mean"),    Tr("At 0"), Tr("At 65535"), Tr("Empty")};
        for (const TChannelStatistics& channel : facts.Channels) {
            // Looked up by the channel's own index, not by the position in the loop, because the
            // selection can leave channels out. The index counts from 0 and field names from 1:
            // index 2 takes Channels[2] and the name of channel 3.
            const THisChannel& limits = data.Channels[static_cast<std::size_t>(channel.Channel)];
            Rows.push_back({ChannelFieldName(channel.Channel + 1), LimitShown(limits.Low), LimitShown(limits.High),
                            ValueShown(channel.Minimum), ValueShown(channel.Maximum), ValueShown(channel.Mean),
                            GroupedDigits(channel.AtFloor), GroupedDigits(channel.AtCeiling),
                            GroupedDigits(channel.Empty)});
        }
        ChartDrawn = look.HasChart;
        ChartModel = std::move(look.Chart);
        ReadPercent = 100;
    } catch (const std::exception& error) {
        // Memory running out: the dialog says so instead of the program ending.
        FailureText = HistoryFileMessage(History, error.what());
    }
}

}  // namespace window
