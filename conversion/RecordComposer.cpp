#include "RecordComposer.h"

#include "DateTime.h"
#include "DbfTable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

namespace conversion {
namespace {

// Bytes of records composed and written together: one piece, small enough
// to stay in the composing processor's cache until it is written.
constexpr std::size_t PieceBytes = std::size_t{512} << 10;
// Records composed together within a piece, small enough that their bytes
// stay in the nearest cache while the time texts and then one channel
// column after the other are filled in.
constexpr std::uint32_t SliceRecords = 128;
// At most this many threads compose beside the caller's, which writes.
constexpr unsigned MaxCrew = 4;
// Piece buffers per composing thread: one being filled, one waiting.
constexpr unsigned BuffersPerComposer = 2;

}  // namespace

// One composing thread's tools: its sample window and its time text.
class TRecordComposer::TShare {
public:
    TShare(const THisData& data, std::vector<std::unique_ptr<TChannelText>>& values, double start, double step,
           std::size_t length, std::uint32_t pieceRecords)
        : Data(data), Values(values), Start(start), Step(step), Length(length), PieceRecords(pieceRecords),
          Samples(std::size_t{pieceRecords} * values.size()) {
        std::memset(TimeText, ' ', sizeof TimeText);
        TimeText[0] = static_cast<char>(DbfRecordNotDeleted);
    }

    // Composes records [first, first + count) into `out`; false when their
    // samples cannot be read.
    bool Compose(std::uint32_t first, std::uint32_t count, char* out) {
        for (std::size_t i = 0; i < Values.size(); ++i)
            if (!Data.ReadSamples(static_cast<int>(i), first, count, &Samples[i * PieceRecords])) return false;
        for (std::uint32_t at = 0; at < count; at += SliceRecords)
            ComposeSlice(first + at, std::min(count - at, SliceRecords), at, out + std::size_t{at} * Length);
        return true;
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
    std::vector<std::unique_ptr<TChannelText>>& Values;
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
    : Data(data), Start(start), Step(step), Length(DbfRecordLength(data.ChannelCount())) {
    PieceRecords = static_cast<std::uint32_t>(std::max<std::size_t>(1, PieceBytes / Length));
    Pieces = (std::uint64_t{data.SampleCount()} + PieceRecords - 1) / PieceRecords;
    Values.reserve(static_cast<std::size_t>(data.ChannelCount()));
    for (int i = 0; i < data.ChannelCount(); ++i) {
        const THisChannel& channel = data.Channels[static_cast<std::size_t>(i)];
        Values.push_back(std::make_unique<TChannelText>(channel.Low, channel.High));
    }
}

TRecordComposer::~TRecordComposer() = default;

std::uint32_t TRecordComposer::CountOf(std::uint64_t piece) const {
    return std::min(PieceRecords, Data.SampleCount() - FirstOf(piece));
}

bool TRecordComposer::WriteAlone(TTableOutput& output, const std::function<void(std::uint32_t)>& progress) {
    TShare share(Data, Values, Start, Step, Length, PieceRecords);
    char* piece = Buffers.front().get() + TTableOutput::Headroom;
    for (std::uint64_t p = 0; p < Pieces && !output.Failed(); ++p) {
        if (!share.Compose(FirstOf(p), CountOf(p), piece)) return false;
        output.WritePiece(piece, std::size_t{CountOf(p)} * Length);
        progress(FirstOf(p) + CountOf(p));
    }
    return true;
}

void TRecordComposer::Serve(TShare& share) {
    std::unique_lock<std::mutex> lock(Lock);
    for (;;) {
        BufferFree.wait(lock, [this] { return Stopping || NextPiece == Pieces || !FreeBuffers.empty(); });
        if (Stopping || NextPiece == Pieces) return;
        const std::size_t buffer = FreeBuffers.back();
        FreeBuffers.pop_back();
        const std::uint64_t piece = NextPiece++;
        lock.unlock();
        const bool composed =
            share.Compose(FirstOf(piece), CountOf(piece), Buffers[buffer].get() + TTableOutput::Headroom);
        lock.lock();
        Slots[piece % Slots.size()] = {buffer, std::size_t{CountOf(piece)} * Length, true, composed};
        PieceReady.notify_one();
    }
}

bool TRecordComposer::WriteRecords(TTableOutput& output, const std::function<void(std::uint32_t)>& progress,
                                   unsigned composers) {
    if (Pieces == 0) return true;
    if (composers == MachineCrew) {
        const unsigned cores = std::thread::hardware_concurrency();
        composers = std::min(cores > 1 ? cores - 1 : 0, MaxCrew);
    }
    const auto wanted = static_cast<unsigned>(std::min<std::uint64_t>(composers, Pieces));
    const std::size_t pieceBytes = std::size_t{PieceRecords} * Length;
    for (unsigned k = 0; k < std::max(1u, wanted * BuffersPerComposer); ++k) {
        Buffers.push_back(std::make_unique_for_overwrite<char[]>(TTableOutput::Headroom + pieceBytes));
        FreeBuffers.push_back(k);
    }
    Slots.resize(Buffers.size());
    std::vector<std::unique_ptr<TShare>> shares;
    for (unsigned k = 0; k < wanted; ++k)
        shares.push_back(std::make_unique<TShare>(Data, Values, Start, Step, Length, PieceRecords));

    // The crew stops and is joined however this function is left.
    struct TCrew {
        TRecordComposer& Composer;
        std::vector<std::thread> Threads;
        ~TCrew() {
            {
                const std::lock_guard<std::mutex> lock(Composer.Lock);
                Composer.Stopping = true;
            }
            Composer.BufferFree.notify_all();
            for (std::thread& thread : Threads) thread.join();
        }
    } crew{*this, {}};
    for (const auto& share : shares) {
        try {
            crew.Threads.emplace_back(&TRecordComposer::Serve, this, std::ref(*share));
        } catch (const std::system_error&) {
            break;  // no more threads to be had: fewer compose
        }
    }
    if (crew.Threads.empty()) return WriteAlone(output, progress);

    bool readAll = true;
    for (std::uint64_t piece = 0; piece < Pieces && !output.Failed(); ++piece) {
        TSlot slot;
        {
            std::unique_lock<std::mutex> lock(Lock);
            TSlot& waiting = Slots[piece % Slots.size()];
            PieceReady.wait(lock, [&] { return waiting.Ready; });
            slot = std::exchange(waiting, TSlot{});
        }
        if (!slot.Composed) {
            readAll = false;
            break;
        }
        output.WritePiece(Buffers[slot.Buffer].get() + TTableOutput::Headroom, slot.Bytes);
        {
            const std::lock_guard<std::mutex> lock(Lock);
            FreeBuffers.push_back(slot.Buffer);
        }
        BufferFree.notify_one();
        progress(FirstOf(piece) + CountOf(piece));
    }
    return readAll;
}

}  // namespace conversion
