// Which records of a recording a shaped table holds, and how they form its
// rows: the records within the time range, one row each, or one row per
// time bucket. Record times only grow with the record number, so the kept
// records are one run and each bucket is a run within it.
#pragma once

#include "RecordTimes.h"
#include "TableShape.h"
#include "TimeText.h"

#include <cstdint>
#include <vector>

namespace conversion {

// Records of a recording that follow one another at one step: record
// First + i is at Start + (FileFirst + i) × Step. A recording joined from
// several files is a row of such spans, each later than the one before.
struct TTimeSpan {
    std::uint32_t First = 0;      // the span's first record in the recording
    std::uint32_t Count = 0;
    std::uint32_t FileFirst = 0;  // its number in its own file
    double Start = 0;             // the file's first record time and step
    double Step = 0;
};

// The second a record's time text shows, for record k at start + k × step,
// or for the records of a row of spans.
class TRecordTimes {
public:
    TRecordTimes(double start, double step, std::uint32_t count);
    // Spans in order, each starting where the one before ends, their times
    // growing from one span to the next.
    explicit TRecordTimes(std::vector<TTimeSpan> spans);

    std::uint32_t Count() const { return RecordCount; }
    // Whole milliseconds from day 0 (DateTimeToMs).
    std::int64_t MsOf(std::uint32_t record) const {
        return Spans.empty() ? RecordTimeMs(Start, Step, record) : MsIn(SpanOf(record), record);
    }
    // Whole seconds from day 0, as the record's time text shows them (the
    // milliseconds dropped).
    std::int64_t SecondOf(std::uint32_t record) const {
        return Spans.empty() ? RecordTimeSecond(Start, Step, record) : SpanSecondOf(record);
    }
    // The first record at or after `from` whose time is `second` or later;
    // Count() when there is none. Every record before `from` must be earlier.
    std::uint32_t FirstFrom(std::int64_t second, std::uint32_t from = 0) const;

    // The records that share one start and step, for those who take the
    // seconds of many records in a row: the span holding `record` (< Count()).
    TTimeSpan SpanHolding(std::uint32_t record) const {
        return Spans.empty() ? TTimeSpan{0, RecordCount, 0, Start, Step} : SpanOf(record);
    }
    // MsOf(record) for a record of `span`.
    static std::int64_t MsIn(const TTimeSpan& span, std::uint32_t record) {
        return RecordTimeMs(span.Start, span.Step, span.FileFirst + (record - span.First));
    }

private:
    std::int64_t SpanSecondOf(std::uint32_t record) const;
    // The span that holds `record` (< Count()).
    const TTimeSpan& SpanOf(std::uint32_t record) const;

    double Start = 0;
    double Step = 0;
    std::uint32_t RecordCount = 0;
    std::vector<TTimeSpan> Spans;  // empty for a single file's records
};

// A row of the table: records [First, End), shown at Second.
struct TPlannedRow {
    std::uint32_t First = 0;
    std::uint32_t End = 0;
    std::int64_t Second = 0;
};

// The rows of the records [first, end), in order; `first` must be the first
// record of a row (the start of the kept range or of a bucket).
class TRowCursor {
public:
    TRowCursor(const TRecordTimes& times, std::int64_t every, std::uint32_t first, std::uint32_t end);
    // The next row; false after the last.
    bool Next(TPlannedRow& row);

private:
    const TRecordTimes& Times;
    std::int64_t Every;
    std::uint32_t At;
    std::uint32_t End;
};

// The kept records and the rows they make, for a table of a given shape.
class TRowPlan {
public:
    TRowPlan(const TRecordTimes& times, const TTableShape& shape);

    std::uint32_t FirstRecord() const { return First; }
    std::uint32_t EndRecord() const { return End; }
    std::uint64_t RowCount() const { return RowTotal; }
    std::int64_t Every() const { return EverySeconds; }
    const TRecordTimes& Times() const { return RecordTimes; }

    TRowCursor Rows(std::uint32_t first, std::uint32_t end) const { return {RecordTimes, EverySeconds, first, end}; }

    // The kept records cut into pieces of about `pieceRecords` records that
    // break only between rows: piece p holds the rows that start within
    // records [First + p × pieceRecords, First + (p + 1) × pieceRecords), so
    // at most pieceRecords rows, and any piece can be found on its own.
    std::uint64_t PieceCount(std::uint32_t pieceRecords) const;
    // The records [first, end) of piece p; empty when no row starts in it.
    void PieceRecords(std::uint64_t piece, std::uint32_t pieceRecords, std::uint32_t& first, std::uint32_t& end) const;

    // The first record of row `row` (from 0); EndRecord() for RowCount().
    // Buckets are found from the one marked last before it, so a row is
    // found without walking every row before it.
    std::uint32_t RowFirstRecord(std::uint64_t row) const;

private:
    // Every RowMarkStep-th bucket's first record is marked during the walk.
    static constexpr std::uint64_t RowMarkStep = 1024;


    // The first record at or after `record` that starts a row.
    std::uint32_t RowStartFrom(std::uint32_t record) const;

    const TRecordTimes& RecordTimes;
    std::int64_t EverySeconds;
    std::uint32_t First = 0;
    std::uint32_t End = 0;
    std::uint64_t RowTotal = 0;
    std::vector<std::uint32_t> RowMarks;  // the first record of bucket k × RowMarkStep
};

}  // namespace conversion
