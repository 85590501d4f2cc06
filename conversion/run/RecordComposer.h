// Composes the table's records a piece of about half a megabyte at a time,
// reading the samples of each piece from the history file: status byte, the
// 24-byte "Rec Time" text and one 12-byte value text per channel. A job for
// RunCrew (ComposingCrew.h).
#pragma once

#include "ChannelText.h"
#include "ComposingCrew.h"
#include "HisFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace conversion {

class TRecordComposer final : public TPieceJob {
public:
    // `start` and `step` are date-time values: record k is at start + k × step.
    TRecordComposer(const THisData& data, double start, double step);
    ~TRecordComposer() override;

    std::uint64_t PieceCount() const override { return Pieces; }
    std::size_t MaxPieceBytes() const override { return std::size_t{PieceRecords} * RecordLength; }
    std::unique_ptr<TPieceComposer> NewComposer() const override;

    // The number of records in the first `pieces` pieces.
    std::uint32_t RecordsIn(std::uint64_t pieces) const {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(pieces * PieceRecords, Data.SampleCount()));
    }

private:
    class TPieceOfRecords;

    const THisData& Data;
    double Start;
    double Step;
    std::size_t RecordLength;
    std::uint32_t PieceRecords;
    std::uint64_t Pieces;
    // One per channel, shared by every thread (each makes its texts safely).
    std::vector<std::unique_ptr<TChannelText>> Values;
};

}  // namespace conversion
