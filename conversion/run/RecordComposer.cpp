#include "RecordComposer.h"

#include "DateTime.h"
#include "DbfTable.h"
#include "RecordTimes.h"
#include "TimeText.h"

#include <algorithm>
#include <cstring>

namespace conversion {
namespace {

// Records composed together within a piece, small enough that their bytes
// stay in the nearest cache while the time texts and then one channel
// column after the other are filled in.
constexpr std::uint32_t SliceRecords = 128;

}  // namespace

// One composing thread's tools: its window of samples and the start of a
// record, its time text in it.
class TRecordComposer::TPieceOfRecords final : public TPieceComposer {
public:
    explicit TPieceOfRecords(const TRecordComposer& job)
        : Data(job.Data), Values(job.Values), Start(job.Start), Step(job.Step), RecordLength(job.RecordLength),
          PieceRecords(job.PieceRecords), Samples(std::size_t{PieceRecords} * Values.size()) {
        std::memset(RecordStart, ' ', sizeof RecordStart);
        RecordStart[0] = static_cast<char>(DbfRecordNotDeleted);
    }

    std::optional<std::size_t> Compose(std::uint64_t piece, char* out) override {
        const auto first = static_cast<std::uint32_t>(piece * PieceRecords);
        const std::uint32_t count = std::min(PieceRecords, Data.SampleCount() - first);
        for (std::size_t i = 0; i < Values.size(); ++i)
            if (!Data.ReadSamples(static_cast<int>(i), first, count, &Samples[i * PieceRecords])) return std::nullopt;
        for (std::uint32_t at = 0; at < count; at += SliceRecords)
            ComposeSlice(first + at, std::min(count - at, SliceRecords), at, out + std::size_t{at} * RecordLength);
        return std::size_t{count} * RecordLength;
    }

private:
    // Records [first, first + count), whose samples start at `sample`.
    void ComposeSlice(std::uint32_t first, std::uint32_t count, std::uint32_t sample, char* out) {
        ComposeTimes(first, count, out);
        for (std::size_t i = 0; i < Values.size(); ++i) {
            TChannelText& texts = *Values[i];
            const std::uint16_t* raw = &Samples[i * PieceRecords + sample];
            char* field = out + DbfValueOffset(static_cast<int>(i));
            for (std::uint32_t j = 0; j < count; ++j, field += RecordLength) texts.Write(raw[j], field);
        }
    }

    // The status byte and time field of each record; the text changes only
    // when the second does.
    void ComposeTimes(std::uint32_t first, std::uint32_t count, char* out) {
        for (std::uint32_t j = 0; j < count; ++j, out += RecordLength) {
            const std::int64_t ms = RecordTimeMs(Start, Step, first + j);
            TimeTextWriter.Write(ms, RecordStart + DbfRecTimeOffset);
            std::memcpy(out, RecordStart, sizeof RecordStart);
        }
    }

    const THisData& Data;
    const std::vector<std::unique_ptr<TChannelText>>& Values;
    double Start;
    double Step;
    std::size_t RecordLength;
    std::uint32_t PieceRecords;
    std::vector<std::uint16_t> Samples;  // channel i from i × PieceRecords
    char RecordStart[DbfValueOffset(0)];  // what precedes the values: the status byte and the time field
    TRecTimeText TimeTextWriter;          // keeps the time in RecordStart
};

TRecordComposer::TRecordComposer(const THisData& data, double start, double step)
    : Data(data), Start(start), Step(step), RecordLength(DbfRecordLength(data.ChannelCount())) {
    // No larger than the records: a small table takes small buffers.
    PieceRecords = static_cast<std::uint32_t>(std::min<std::size_t>(PieceBytesWanted / RecordLength, data.SampleCount()));
    PieceRecords = std::max<std::uint32_t>(1, PieceRecords);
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
