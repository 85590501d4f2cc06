/*
 * Turns a selection of records into a chart and the chart into SVG text. DrawChart calls ChartOf,
 * which gets the record clock, then the envelopes, and has ChartOfEnvelopes join them with the
 * time axis and channel scales. A fault at either step is handed back before anything is drawn.
 */
#include "Chart.h"

#include "ChartEnvelope.h"
#include "DateTime.h"

namespace conversion {

TChart ChartOfEnvelopes(const THisData& data, const TRecordClock& clock, const TRecordSelection& selection, int width,
                        const std::string& title, std::vector<TChannelEnvelope> envelopes) {
    TChart chart;
    chart.Width = width;
    chart.FirstMs = clock.RecordMs(selection.FirstRecord);
    // Each record stands for one interval, so the axis ends where the last
    // record's interval does.
    chart.SpanMs = TicksMs(std::uint64_t{selection.RecordCount} * data.Header.SampleInterval);
    chart.Title = title;
    // An empty selection has no last record, so its subtitle is left unset; 50 records from record
    // 100 end at 100 + 50 - 1 = 149.
    if (selection.RecordCount > 0) {
        chart.Subtitle = FormatRecTime(chart.FirstMs) + " \u2013 " +
                         FormatRecTime(clock.RecordMs(selection.FirstRecord + selection.RecordCount - 1));
    }
    for (TChannelEnvelope& envelope : envelopes) {
        // The scale is found by the envelope's channel number, not its place in the list, so that
        // number must be a valid index into data.Channels.
        const THisChannel& limits = data.Channels[static_cast<std::size_t>(envelope.Channel)];
        chart.Strips.push_back({envelope.Channel, limits.Low, limits.High, std::move(envelope.Columns)});
    }
    return chart;
}

TResult<TChart> ChartOf(const THisData& data, const TRecordSelection& selection, int width,
                                        const std::string& title) {
    const auto times = RecordClockOf(data.Header);
    if (!times) return times.Fault();
    auto envelopes = ChartEnvelope(data, selection, static_cast<std::uint32_t>(ChartColumns(width)));
    if (!envelopes) return envelopes.Fault();
    return ChartOfEnvelopes(data, *times, selection, width, title,
                            *std::move(envelopes));
}

TResult<std::string> DrawChart(const THisData& data, const TRecordSelection& selection, int width,
                                               const std::string& title) {
    auto chart = ChartOf(data, selection, width, title);
    if (!chart) return chart.Fault();
    return ChartSvg(*chart);
}

}  // namespace conversion
