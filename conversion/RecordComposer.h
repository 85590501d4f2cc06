// Composes the table's records: status byte, the 24-byte "Rec Time" text and
// one 12-byte value text per channel.
#pragma once

#include "HisFile.h"
#include "TableOutput.h"
#include "ValueText.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace conversion {

class TRecordComposer {
public:
    // `start` and `step` are date-time values: record k is at start + k × step.
    TRecordComposer(const THisData& data, double start, double step);
    ~TRecordComposer();
    TRecordComposer(const TRecordComposer&) = delete;
    TRecordComposer& operator=(const TRecordComposer&) = delete;

    // A crew as large as this machine makes useful: one composer for each
    // core but the writer's, at most four.
    static constexpr unsigned MachineCrew = ~0u;

    // Composes every record and writes it to `output`, in record order, a
    // piece of about half a megabyte at a time, reading the samples of each
    // piece from the history file. A crew of `composers` threads composes
    // the pieces side by side while the caller's thread writes them in
    // order; with no crew the caller's thread does both. The bytes do not
    // depend on who composed what. `progress` is called on the caller's
    // thread with the number of records written so far. False when the
    // history file no longer holds the samples (it shrank or cannot be
    // read); a failed write shows in output.Failed(). Either ends the work.
    bool WriteRecords(TTableOutput& output, const std::function<void(std::uint32_t written)>& progress,
                      unsigned composers = MachineCrew);

private:
    class TShare;
    struct TSlot {
        std::size_t Buffer = 0;
        std::size_t Bytes = 0;
        bool Ready = false;
        bool Composed = false;
    };

    bool WriteAlone(TTableOutput& output, const std::function<void(std::uint32_t)>& progress);
    void Serve(TShare& share);
    std::uint32_t FirstOf(std::uint64_t piece) const { return static_cast<std::uint32_t>(piece * PieceRecords); }
    std::uint32_t CountOf(std::uint64_t piece) const;

    const THisData& Data;
    double Start;
    double Step;
    std::size_t Length;
    std::uint32_t PieceRecords;
    std::uint64_t Pieces;
    std::vector<std::unique_ptr<TChannelText>> Values;

    // The pieces between the crew and the writer. A piece is taken by a
    // composer together with a free buffer, so at most Buffers.size() pieces
    // are on their way and piece p can wait in Slots[p % Slots.size()].
    std::vector<std::unique_ptr<char[]>> Buffers;
    std::mutex Lock;
    std::condition_variable PieceReady;
    std::condition_variable BufferFree;
    std::vector<std::size_t> FreeBuffers;  // guarded by Lock, as are the three below
    std::vector<TSlot> Slots;
    std::uint64_t NextPiece = 0;
    bool Stopping = false;
};

}  // namespace conversion
