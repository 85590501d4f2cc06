#include "Chart.h"

#include "ChartEnvelope.h"
#include "ChartSvg.h"
#include "DateTime.h"
#include "RecordTimes.h"

namespace conversion {

std::variant<std::string, THisFault> DrawChart(const THisData& data, const TRecordSelection& selection, int width,
                                               const std::string& title) {
    const auto times = RecordClockOf(data.Header);
    if (const auto* fault = std::get_if<THisFault>(&times)) return *fault;
    const TRecordClock& clock = std::get<TRecordClock>(times);

    auto envelopes = ChartEnvelope(data, selection, static_cast<std::uint32_t>(ChartColumns(width)));
    if (const auto* fault = std::get_if<THisFault>(&envelopes)) return *fault;

    TChart chart;
    chart.Width = width;
    chart.FirstMs = clock.RecordMs(selection.FirstRecord);
    // Each record stands for one interval, so the axis ends where the last
    // record's interval does.
    chart.SpanMs = static_cast<double>(selection.RecordCount) * data.Header.SampleInterval * (1000.0 / 256.0);
    chart.Title = title;
    if (selection.RecordCount > 0) {
        chart.Subtitle = FormatRecTime(chart.FirstMs) + " \u2013 " +
                         FormatRecTime(clock.RecordMs(selection.FirstRecord + selection.RecordCount - 1));
    }
    for (TChannelEnvelope& envelope : std::get<std::vector<TChannelEnvelope>>(envelopes)) {
        const THisChannel& limits = data.Channels[static_cast<std::size_t>(envelope.Channel)];
        chart.Strips.push_back({envelope.Channel, limits.Low, limits.High, std::move(envelope.Columns)});
    }
    return ChartSvg(chart);
}

}  // namespace conversion
