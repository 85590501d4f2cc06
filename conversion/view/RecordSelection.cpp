#include "RecordSelection.h"

#include "DateTime.h"
#include "Messages.h"
#include "RecordTimes.h"
#include "RowPlan.h"

#include <string>
#include <utility>

namespace conversion {

TRecordSelection WholeRecording(const THisData& data) {
    TRecordSelection selection;
    selection.RecordCount = data.SampleCount();
    for (int i = 0; i < data.ChannelCount(); ++i) selection.Channels.push_back(i);
    return selection;
}

TResult<TRecordSelection> RangeSelection(const THisData& data, const TTableShape& shape) {
    // The range and the channels choose the records; buckets would only
    // take a walk through all of them to be counted.
    TTableShape records = shape;
    records.EverySeconds = 0;
    try {
        const TResult<std::vector<int>> numbers = KeptChannels(data.ChannelCount(), shape);
        if (!numbers) return numbers.Fault();
        const TRecordTimes times(StartTime(data.Header), SampleStep(data.Header), data.SampleCount());
        const TRowPlan plan(times, records);
        TRecordSelection selection{plan.FirstRecord(), plan.EndRecord() - plan.FirstRecord(), {}};
        for (const int number : *numbers) selection.Channels.push_back(number - 1);
        return selection;
    } catch (const EConvertError& error) {
        return TFault(error.what());
    }
}

TResult<TRecordSelection> SelectionOf(const THisData& data, const TTableShape& shape) {
    // A recording whose start is impossible is still looked at whole.
    if (!shape.HasFrom && !shape.HasTo && shape.Channels.empty()) return WholeRecording(data);
    return RangeSelection(data, shape);
}

TFault ReadingsLost() { return TFault(HistoryCutShortCause()); }

}  // namespace conversion
