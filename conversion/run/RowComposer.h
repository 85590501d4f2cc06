// Composes the rows of a shaped table a piece at a time: each record of the
// kept range as it is, or one row per time bucket with its values
// aggregated. A piece is found from its number alone (TRowPlan), so a crew
// composes pieces side by side, each thread with a worker of its own, and
// they are written in order: a job for RunCrew (ComposingCrew.h). The same
// rows are also the rows of a workbook's sheets (SheetSources).
//
// Bucket values:
// - A value the plain table would leave empty is left out of its bucket; a
//   bucket where every value is left out gets an empty field.
// - min, max, first and last are the plain table's texts of those records.
// - A recording joined from several files (TRecordingPart) is read one file
//   at a time by each worker; each file's readings take their own file's
//   scales, and a bucket that spans two files holds the readings of both.
// - mean is the sum of the values (doubles) added in record order in long
//   double, divided by their count and rounded to a double, then rendered
//   like every value.
#pragma once

#include "ChannelText.h"
#include "ComposingCrew.h"
#include "HisFile.h"
#include "RecordingParts.h"
#include "RowPlan.h"
#include "TableLayout.h"
#include "Workbook.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace conversion {

class TRowComposer final : public TPieceJob {
public:
    TRowComposer(const THisData& data, const TRowPlan& plan, const TTableLayout& table, TAggregate aggregate);
    // The records of `parts`, whose files are opened as their records are read.
    TRowComposer(const std::vector<TRecordingPart>& parts, const TRowPlan& plan, const TTableLayout& table,
                    TAggregate aggregate);
    ~TRowComposer() override;

    std::uint64_t PieceCount() const override { return Pieces; }
    std::size_t MaxPieceBytes() const override { return std::size_t{PieceRecords} * Table.MaxRowBytes(); }
    std::unique_ptr<TPieceComposer> NewComposer() const override;

    // The rows as a workbook's, for each composing thread: row r of the
    // workbook is row firstRow + r of the table.
    TWorkbookJob::TNewRowSource SheetSources(std::uint64_t firstRow) const;

    // How many of the kept records the first `pieces` pieces take in.
    std::uint64_t RecordsIn(std::uint64_t pieces) const {
        return std::min<std::uint64_t>(pieces * PieceRecords, Plan.EndRecord() - Plan.FirstRecord());
    }

    // The part whose file could not be read, when a piece was not composed.
    const TRecordingPart* UnreadPart() const { return Unread.load(); }

private:
    struct TChannel;
    class TSheetRows;
    using TChannelSet = std::vector<TChannel*>;  // the kept channels of a part

    // One composing thread's tools: its window of samples and its texts.
    class TWorker final : public TPieceComposer {
    public:
        explicit TWorker(const TRowComposer& composer);
        ~TWorker() override;
        // Composes piece `piece` into `out`; nothing when its samples cannot
        // be read.
        std::optional<std::size_t> Compose(std::uint64_t piece, char* out) override;
        // Composes the rows of records [first, end), which start and end
        // rows, into `out`: the table's rows, or with `sheet` a sheet's.
        std::optional<std::size_t> ComposeRange(std::uint32_t first, std::uint32_t end, char* out,
                                                TSheetRowWriter* sheet = nullptr);

    private:
        struct TBucket;
        bool Read(std::uint32_t first, std::uint32_t count);
        char* PutRow(std::int64_t ms, const char* values, char* out);
        bool ReadPart(std::size_t part, std::uint32_t first, std::uint32_t count, std::uint16_t* out);
        // Where the part that holds `record` ends, and its channels.
        std::uint32_t PartEnd(std::uint32_t record, const TChannelSet*& channels) const;
        std::size_t ComposeRecords(std::uint32_t first, std::uint32_t count, char* out);
        void Accumulate(std::uint32_t from, std::uint32_t count);
        void AccumulateRun(const TChannelSet& set, std::uint32_t from, std::uint32_t count);
        void RenderBucket(char* values);
        void TimeTextOf(std::int64_t second);

        const TRowComposer& Composer;
        std::optional<THisData> Opened;  // the file of part OpenedPart
        std::size_t OpenedPart = 0;
        std::vector<std::uint16_t> Samples;  // kept channel i from i × PieceRecords
        std::uint32_t WindowFirst = 0;
        std::vector<char> Values;    // 12-byte texts of the kept channels, a row after the other
        std::vector<TBucket> Buckets;  // one per kept channel
        TRowTimeText TimeText;
        TSheetRowWriter* Sheet = nullptr;  // where the rows go, when they are a sheet's
        char Time[RecTimeTextLength];
        std::int64_t TimeSecond = -1;
    };

    void Setup(const TRowPlan& plan);
    // The channels of `channels` kept by the table, each scale made once.
    TChannelSet ChannelsOf(const std::array<THisChannel, MaxChannels>& channels);

    const THisData* Data = nullptr;                     // the one file, or
    const std::vector<TRecordingPart>* Parts = nullptr;  // the files of a joined recording
    const TRowPlan& Plan;
    const TTableLayout& Table;
    TAggregate Aggregate;
    std::uint32_t PieceRecords;
    std::uint64_t Pieces;
    std::vector<std::unique_ptr<TChannel>> Channels;  // the kept ones' scales, each once
    std::vector<TChannelSet> PartChannels;           // per part (one for a single file)
    mutable std::atomic<const TRecordingPart*> Unread{nullptr};
};

}  // namespace conversion
