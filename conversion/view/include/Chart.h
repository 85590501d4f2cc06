// A recording drawn as a chart: its envelope in pixel columns, its time
// axis and its scales, as a model (ChartSvg.h) that the SVG text of one
// picture is written from and a window paints.
#pragma once

#include "ChartSvg.h"
#include "HisFile.h"
#include "RecordSelection.h"
#include "RecordTimes.h"

#include <string>
#include <variant>
#include <vector>

namespace conversion {

// The chart of the selected records and channels, `width` pixels wide,
// headed by `title` (UTF-8) and the times of the first and last record.
TResult<TChart> ChartOf(const THisData& data, const TRecordSelection& selection, int width,
                                        const std::string& title);
// The same from the channels' envelopes, one column per pixel column of
// the plot (ChartColumns), read already.
TChart ChartOfEnvelopes(const THisData& data, const TRecordClock& clock, const TRecordSelection& selection, int width,
                        const std::string& title, std::vector<TChannelEnvelope> envelopes);

// ChartOf as SVG text.
TResult<std::string> DrawChart(const THisData& data, const TRecordSelection& selection, int width,
                                               const std::string& title);

}  // namespace conversion
