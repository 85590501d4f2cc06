#include "RecordComposer.h"

#include "DateTime.h"
#include "DbfTable.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace conversion {
namespace {

// Bytes of records composed and written together: one piece, small enough
// to stay in the composing processor's cache until it is written.
constexpr std::size_t PieceBytes = std::size_t{512} << 10;
// Records composed together within a piece, small enough that their bytes
// stay in the nearest cache while the time texts and then one channel
// column after the other are filled in.
constexpr std::uint32_t SliceRecords = 128;

}  // namespace

// One composing thread's tools: its window of samples and its time text.
class TRecordComposer::TPieceOfRecords final : public TPieceComposer {
public:
    explicit TPieceOfRecords(const TRecordComposer& job)
        : Data(job.Data), Values(job.Values), Start(job.Start), Step(job.Step), Length(job.RecordLength),
          PieceRecords(job.PieceRecords), Samples(std::size_t{PieceRecords} * Values.size()) {
        std::memset(TimeText, ' ', sizeof TimeText);
        TimeText[0] = static_cast<char>(DbfRecordNotDeleted);
    }

    std::optional<std::size_t> Compose(std::uint64_t piece, char* out) override {
        const auto first = static_cast<std::uint32_t>(piece * PieceRecords);
        const std::uint32_t count = std::min(PieceRecords, Data.SampleCount() - first);
        for (std::size_t i = 0; i < Values.size(); ++i)
            if (!Data.ReadSamples(static_cast<int>(i), first, count, &Samples[i * PieceRecords])) return std::nullopt;
        for (std::uint32_t at = 0; at < count; at += SliceRecords)
            ComposeSlice(first + at, std::min(count - at, SliceRecords), at, out + std::size_t{at} * Length);
        return std::size_t{count} * Length;
    }

private:
    // Records [first, first + count), whose samples start at `sample`.
    void ComposeSlice(std::uint32_t first, std::uint32_t count, std::uint32_t sample, char* out) {
        ComposeTimes(first, count, out);
        for (std::size_t i = 0; i < Values.size(); ++i) {
            TChannelText& texts = *Values[i];
            const std::uint16_t* raw = &Samples[i * PieceRecords + sample];
            char* field = out + sizeof TimeText + i * ValueTextLength;
            for (std::uint32_t j = 0; j < count; ++j, field += Length) texts.Write(raw[j], field);
        }
    }

    // The status byte and time field of each record. Within a minute only
    // the seconds change, so the first 24 bytes are kept as three words
    // and only the seconds' two bytes are put in when they change.
    void ComposeTimes(std::uint32_t first, std::uint32_t count, char* out) {
        constexpr int SecondsShift = std::endian::native == std::endian::little ? 16 : 32;  // bytes 18-19
        std::uint64_t words[3];
        std::memcpy(words, TimeText, sizeof words);
        for (std::uint32_t j = 0; j < count; ++j, out += Length) {
            // k × step first, then added to the start, both as doubles; then
            // whole milliseconds, as DateTimeToMs rounds them.
            const double time = Start + static_cast<double>(first + j) * Step;
            const auto ms = static_cast<std::int64_t>(NearestWhole(time * static_cast<double>(MsPerDay)));
            const std::int64_t second = ms / 1000;
            if (second != TextSecond) {
                if (TextSecond >= 0 && second / 60 == TextSecond / 60) {
                    const auto seconds = static_cast<unsigned>(second % 60);
                    TimeText[18] = static_cast<char>('0' + seconds / 10);
                    TimeText[19] = static_cast<char>('0' + seconds % 10);
                    std::uint16_t pair;
                    std::memcpy(&pair, TimeText + 18, 2);
                    words[2] = (words[2] & ~(std::uint64_t{0xFFFF} << SecondsShift)) |
                               std::uint64_t{pair} << SecondsShift;
                } else {
                    UpdateTimeText(ms);
                    std::memcpy(words, TimeText, sizeof words);
                }
                TextSecond = second;
            }
            std::memcpy(out, words, sizeof words);
            out[sizeof words] = ' ';
        }
    }

    void UpdateTimeText(std::int64_t ms) {
        const std::int64_t day = ms / MsPerDay;
        if (day != TextDay) {
            TextDay = day;
            FormatDateText(day, TimeText + 1);
        }
        FormatTimeText(ms - day * MsPerDay, TimeText + 1 + 11);
    }

    const THisData& Data;
    const std::vector<std::unique_ptr<TChannelText>>& Values;
    double Start;
    double Step;
    std::size_t Length;
    std::uint32_t PieceRecords;
    std::vector<std::uint16_t> Samples;  // channel i from i × PieceRecords
    char TimeText[1 + RecTimeFieldLength];  // status byte, then the 24-byte time field
    std::int64_t TextSecond = -1;
    std::int64_t TextDay = -1;
};

TRecordComposer::TRecordComposer(const THisData& data, double start, double step)
    : Data(data), Start(start), Step(step), RecordLength(DbfRecordLength(data.ChannelCount())) {
    PieceRecords = static_cast<std::uint32_t>(std::max<std::size_t>(1, PieceBytes / RecordLength));
    Pieces = (std::uint64_t{data.SampleCount()} + PieceRecords - 1) / PieceRecords;
    Values.reserve(static_cast<std::size_t>(data.ChannelCount()));
    for (int i = 0; i < data.ChannelCount(); ++i) {
        const THisChannel& channel = data.Channels[static_cast<std::size_t>(i)];
        Values.push_back(std::make_unique<TChannelText>(channel.Low, channel.High));
    }
}

TRecordComposer::~TRecordComposer() = default;

std::unique_ptr<TPieceComposer> TRecordComposer::NewComposer() const {
    return std::make_unique<TPieceOfRecords>(*this);
}

}  // namespace conversion
