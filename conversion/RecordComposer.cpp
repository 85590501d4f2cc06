#include "RecordComposer.h"

#include "DateTime.h"
#include "DbfTable.h"

#include <cstring>

namespace conversion {

TRecordComposer::TRecordComposer(const THisData& data, double start, double step)
    : Start(start), Step(step), Length(DbfRecordLength(data.ChannelCount())) {
    Values.reserve(static_cast<std::size_t>(data.ChannelCount()));
    for (int i = 0; i < data.ChannelCount(); ++i) {
        const THisChannel& channel = data.Channels[static_cast<std::size_t>(i)];
        Values.emplace_back(channel.Low, channel.High);
    }
    std::memset(TimeText, ' ', sizeof TimeText);
    TimeText[0] = static_cast<char>(DbfRecordNotDeleted);
}

void TRecordComposer::UpdateTimeText(std::uint32_t record) {
    // k × step first, then added to the start, both as doubles.
    const double time = Start + static_cast<double>(record) * Step;
    const std::int64_t ms = DateTimeToMs(time);
    const std::int64_t second = ms / 1000;
    if (second == TextSecond) return;
    TextSecond = second;
    const std::int64_t day = ms / MsPerDay;
    if (day != TextDay) {
        TextDay = day;
        FormatDateText(day, TimeText + 1);
    }
    FormatTimeText(ms - day * MsPerDay, TimeText + 1 + 11);
}

void TRecordComposer::Compose(std::uint32_t first, std::uint32_t count, const std::uint16_t* const* samples,
                              char* out) {
    const std::size_t channels = Values.size();
    for (std::uint32_t j = 0; j < count; ++j) {
        UpdateTimeText(first + j);
        std::memcpy(out, TimeText, sizeof TimeText);
        char* value = out + sizeof TimeText;
        for (std::size_t i = 0; i < channels; ++i, value += ValueTextLength)
            std::memcpy(value, Values[i].Text(samples[i][j]), ValueTextLength);
        out += Length;
    }
}

}  // namespace conversion
