#include "WorkbookRecords.h"

#include "DateTime.h"
#include "FieldNames.h"
#include "RecordTimes.h"
#include "TimeText.h"

#include <algorithm>
#include <string>

namespace conversion {
namespace {

// Records whose value texts are made together, channel after channel, then
// written row after row while they are in the nearest cache.
constexpr std::uint32_t SliceRecords = 128;

std::size_t TextChars(const TValueText& text) {
    const auto first = std::find_if(text.begin(), text.end(), [](char c) { return c != ' '; });
    return static_cast<std::size_t>(text.end() - first);
}

}  // namespace

std::size_t WidestValueText(float low, float high) {
    const std::size_t lowest = TextChars(FormatValueText(ChannelValue(low, high, 0)));
    const std::size_t highest = TextChars(FormatValueText(ChannelValue(low, high, 65535)));
    // An end without a text has values next to it that take all 12.
    if (lowest == 0 || highest == 0) return ValueTextLength;
    return std::max(lowest, highest);
}

std::vector<TWorkbookColumn> RecordColumns(const THisData& data) {
    std::vector<TWorkbookColumn> columns{{TimeFieldName(), RecTimeTextLength}};
    for (int i = 0; i < data.ChannelCount(); ++i) {
        const THisChannel& channel = data.Channels[static_cast<std::size_t>(i)];
        columns.push_back({ChannelFieldName(i + 1), WidestValueText(channel.Low, channel.High)});
    }
    return columns;
}

// One thread's window of samples and value texts.
class TRecordSheets::TSource final : public TSheetRowSource {
public:
    explicit TSource(const TRecordSheets& sheets)
        : Sheets(sheets), Values(std::size_t{SliceRecords} * sheets.Values.size() * ValueTextLength) {}

    char* Compose(std::uint64_t first, std::uint32_t count, TSheetRowWriter& rows, char* out) override {
        const std::size_t channels = Sheets.Values.size();
        const std::size_t rowValues = channels * ValueTextLength;
        if (count == 0) return out;  // the sheet of a table without records
        Samples.resize(std::size_t{count} * channels);
        const auto record = static_cast<std::uint32_t>(first);
        for (std::size_t i = 0; i < channels; ++i)
            if (!Sheets.Data.ReadSamples(static_cast<int>(i), record, count, &Samples[i * count])) return nullptr;
        for (std::uint32_t slice = 0; slice < count; slice += SliceRecords) {
            const std::uint32_t records = std::min(SliceRecords, count - slice);
            for (std::size_t i = 0; i < channels; ++i) {
                TChannelText& texts = *Sheets.Values[i];
                const std::uint16_t* raw = &Samples[i * count + slice];
                char* field = Values.data() + i * ValueTextLength;
                for (std::uint32_t j = 0; j < records; ++j, field += rowValues) texts.Write(raw[j], field);
            }
            for (std::uint32_t j = 0; j < records; ++j) {
                const std::int64_t ms = RecordTimeMs(Sheets.Start, Sheets.Step, record + slice + j);
                out = rows.Write(ms, Values.data() + j * rowValues, out);
            }
        }
        return out;
    }

private:
    const TRecordSheets& Sheets;
    std::vector<std::uint16_t> Samples;  // channel i from i × count
    std::vector<char> Values;            // the texts of a slice, a row after the other
};

TRecordSheets::TRecordSheets(const THisData& data, double start, double step) : Data(data), Start(start), Step(step) {
    for (int i = 0; i < data.ChannelCount(); ++i) {
        const THisChannel& channel = data.Channels[static_cast<std::size_t>(i)];
        Values.push_back(std::make_unique<TChannelText>(channel.Low, channel.High));
    }
}

TRecordSheets::~TRecordSheets() = default;

TWorkbookJob::TNewRowSource TRecordSheets::Sources() const {
    return [this] { return std::make_unique<TSource>(*this); };
}

}  // namespace conversion
