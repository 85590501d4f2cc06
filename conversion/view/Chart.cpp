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
    chart.SpanMs = static_cast<double>(selection.RecordCount) * data.Header.SampleInterval * (1000.0 / 256.0);
    chart.Title = title;
    if (selection.RecordCount > 0) {
        chart.Subtitle = FormatRecTime(chart.FirstMs) + " \u2013 " +
                         FormatRecTime(clock.RecordMs(selection.FirstRecord + selection.RecordCount - 1));
    }
    for (TChannelEnvelope& envelope : envelopes) {
        const THisChannel& limits = data.Channels[static_cast<std::size_t>(envelope.Channel)];
        chart.Strips.push_back({envelope.Channel, limits.Low, limits.High, std::move(envelope.Columns)});
    }
    return chart;
}

std::variant<TChart, THisFault> ChartOf(const THisData& data, const TRecordSelection& selection, int width,
                                        const std::string& title) {
    const auto times = RecordClockOf(data.Header);
    if (const auto* fault = std::get_if<THisFault>(&times)) return *fault;
    auto envelopes = ChartEnvelope(data, selection, static_cast<std::uint32_t>(ChartColumns(width)));
    if (const auto* fault = std::get_if<THisFault>(&envelopes)) return *fault;
    return ChartOfEnvelopes(data, std::get<TRecordClock>(times), selection, width, title,
                            std::move(std::get<std::vector<TChannelEnvelope>>(envelopes)));
}

std::variant<std::string, THisFault> DrawChart(const THisData& data, const TRecordSelection& selection, int width,
                                               const std::string& title) {
    auto chart = ChartOf(data, selection, width, title);
    if (const auto* fault = std::get_if<THisFault>(&chart)) return *fault;
    return ChartSvg(std::get<TChart>(chart));
}

}  // namespace conversion
