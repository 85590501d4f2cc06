/*
 * Groups a recording's records into table rows, one per record or one per time bucket, and cuts
 * the records into pieces that never split a row. Everything rests on finding the first record at
 * or after a second: the row cursor uses it to jump from bucket to bucket, and the plan to clip
 * the recording and align pieces. For a joined recording the search goes span by span, translating
 * between recording and file record numbers. Record ranges are half-open, and record times must
 * not run backwards.
 */
#include "RowPlan.h"

#include "DateTime.h"
#include "RecordTimes.h"
#include "TimeText.h"

#include <algorithm>
#include <cmath>

namespace conversion {
namespace {

// Where the bucket that starts at `start` ends: after `every` seconds, or
// at midnight when that comes first.
std::int64_t BucketEnd(std::int64_t start, std::int64_t every) {
    // The + 1 gives a start exactly at midnight the following midnight, so no bucket is empty. A
    // start of 86100 with `every` 700 ends at 86400, not 86800.
    const std::int64_t nextMidnight = (start / SecondsPerDay + 1) * SecondsPerDay;
    return std::min(start + every, nextMidnight);
}

}  // namespace

namespace {

// The first record of [from, count) of one file's records at start + k × step
// whose second is `second` or later; count when there is none. Every record
// before `from` must be earlier.
std::uint32_t FirstFromRun(double start, double step, std::uint32_t count, std::int64_t second, std::uint32_t from) {
    const auto secondOf = [&](std::uint64_t record) {
        return RecordTimeSecond(start, step, static_cast<std::uint32_t>(record));
    };
    if (from >= count || secondOf(from) >= second) return std::min(from, count);
    const double recordsPerSecond = step > 0 ? 1.0 / (step * SecondsPerDay) : 0;  // 0: every record at one time
    // Invariant: secondOf(low) < second; high == count or secondOf(high) >= second.
    std::uint64_t low = from;
    std::uint64_t reach = count - std::uint64_t{from};
    if (recordsPerSecond > 0) {
        // The records still to go, from the time itself; usually exact, and
        // the search below corrects it when it is not.
        const double now = RecordTime(start, step, from) * static_cast<double>(SecondsPerDay);
        const double ahead = std::ceil((static_cast<double>(second) - now) * recordsPerSecond);
        // With a 2 s step, `from` at second 100 and `second` 111, ahead is ceil(11 / 2) = 6. An
        // estimate outside the remaining records falls back to all of them.
        reach = ahead >= 1 && ahead < static_cast<double>(reach) ? static_cast<std::uint64_t>(ahead) : std::max<std::uint64_t>(reach, 1);
    }
    std::uint64_t high = std::min<std::uint64_t>(low + reach, count);
    // The estimate fell short: step forward, doubling the stride. 64-bit sums keep low + reach
    // from wrapping near the 32-bit limit.
    while (high < count && secondOf(high) < second) {
        low = high;
        reach *= 2;
        high = std::min<std::uint64_t>(low + reach, count);
    }
    // An exact estimate ends here, without the binary search.
    if (high - low > 1 && secondOf(high - 1) < second) return static_cast<std::uint32_t>(high);
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        (secondOf(middle) >= second ? high : low) = middle;
    }
    return static_cast<std::uint32_t>(high);
}

}  // namespace

TRecordTimes::TRecordTimes(double start, double step, std::uint32_t count)
    : Start(start), Step(step), RecordCount(count) {}

// The spans must be in order and follow on without gaps, since the last one alone gives the record
// count.
TRecordTimes::TRecordTimes(std::vector<TTimeSpan> spans) : Spans(std::move(spans)) {
    if (!Spans.empty()) RecordCount = Spans.back().First + Spans.back().Count;
}

const TTimeSpan& TRecordTimes::SpanOf(std::uint32_t record) const {
    // Starting at the second span makes the first one the fallback, so after - 1 is always valid;
    // Spans must not be empty.
    const auto after = std::upper_bound(Spans.begin() + 1, Spans.end(), record,
                                        [](std::uint32_t r, const TTimeSpan& span) { return r < span.First; });
    return *(after - 1);
}

std::int64_t TRecordTimes::SpanSecondOf(std::uint32_t record) const {
    const TTimeSpan& span = SpanOf(record);
    return RecordTimeSecond(span.Start, span.Step, span.FileFirst + (record - span.First));
}

std::uint32_t TRecordTimes::FirstFrom(std::int64_t second, std::uint32_t from) const {
    if (Spans.empty()) return FirstFromRun(Start, Step, RecordCount, second, from);
    if (from >= RecordCount) return RecordCount;
    for (auto span = Spans.begin() + (&SpanOf(from) - Spans.data()); span != Spans.end(); ++span) {
        const std::uint32_t at = std::max(from, span->First) - span->First;
        // The run stops at the span's end in the file's own numbering, which may lie before the
        // file's last record.
        const std::uint32_t end = span->FileFirst + span->Count;
        const std::uint32_t found = FirstFromRun(span->Start, span->Step, end, second, span->FileFirst + at);
        if (found < end) return span->First + (found - span->FileFirst);
    }
    return RecordCount;
}

TRowCursor::TRowCursor(const TRecordTimes& times, std::int64_t every, std::uint32_t first, std::uint32_t end)
    : Times(times), Every(every), At(first), End(end) {}

bool TRowCursor::Next(TPlannedRow& row) {
    if (At >= End) return false;
    row.First = At;
    row.Second = Times.SecondOf(At);
    if (Every == 0) {
        row.End = ++At;
        return true;
    }
    row.Second = BucketStart(row.Second, Every);
    // Searching from At + 1 gives each row at least one record, so the cursor always advances;
    // buckets without records yield no row.
    row.End = std::min(End, Times.FirstFrom(BucketEnd(row.Second, Every), At + 1));
    At = row.End;
    return true;
}

TRowPlan::TRowPlan(const TRecordTimes& times, const TTableShape& shape)
    : RecordTimes(times), EverySeconds(shape.EverySeconds) {
    First = shape.HasFrom ? times.FirstFrom(shape.FromSecond) : 0;
    // ToSecond is exclusive: a record in that second is left out.
    End = shape.HasTo ? times.FirstFrom(shape.ToSecond) : times.Count();
    // A range that ends before it starts becomes empty.
    End = std::max(First, End);
    if (EverySeconds == 0) {
        RowTotal = End - First;
    } else {
        TRowCursor cursor = this->Rows(First, End);
        // Each mark lets RowFirstRecord start nearby instead of walking from the first row.
        for (TPlannedRow row; cursor.Next(row); ++RowTotal)
            if (RowTotal % RowMarkStep == 0) RowMarks.push_back(row.First);
    }
}

std::uint32_t TRowPlan::RowFirstRecord(std::uint64_t row) const {
    if (row >= RowTotal) return End;
    if (EverySeconds == 0) return static_cast<std::uint32_t>(First + row);
    const std::uint32_t marked = RowMarks[static_cast<std::size_t>(row / RowMarkStep)];
    TRowCursor cursor = this->Rows(marked, End);
    TPlannedRow found;
    // Inclusive, because the first Next yields the marked row itself.
    for (std::uint64_t k = row / RowMarkStep * RowMarkStep; k <= row; ++k) cursor.Next(found);
    return found.First;
}

std::uint32_t TRowPlan::RowStartFrom(std::uint32_t record) const {
    if (record <= First) return First;
    if (record >= End) return End;
    if (EverySeconds == 0) return record;
    const std::int64_t bucket = BucketStart(RecordTimes.SecondOf(record), EverySeconds);
    if (BucketStart(RecordTimes.SecondOf(record - 1), EverySeconds) != bucket) return record;
    // In mid-row, move on to the next row: with one record a second from 0 and 60 s buckets,
    // record 90 gives 120.
    return std::min(End, RecordTimes.FirstFrom(BucketEnd(bucket, EverySeconds), record + 1));
}

// Rounds up: 2500 records in pieces of 1000 make 3. pieceRecords must not be 0.
std::uint64_t TRowPlan::PieceCount(std::uint32_t pieceRecords) const {
    return (std::uint64_t{End - First} + pieceRecords - 1) / pieceRecords;
}

void TRowPlan::PieceRecords(std::uint64_t piece, std::uint32_t pieceRecords, std::uint32_t& first,
                            std::uint32_t& end) const {
    const auto at = [&](std::uint64_t p) {
        const std::uint64_t record = First + p * pieceRecords;
        return RowStartFrom(static_cast<std::uint32_t>(std::min<std::uint64_t>(record, End)));
    };
    first = at(piece);
    // A piece ends where the next begins, so none overlap. With 60-record rows and pieces of 100,
    // the first two are [0, 120) and [120, 240); a row longer than a piece can leave a later piece
    // empty.
    end = std::max(first, at(piece + 1));
}

}  // namespace conversion
