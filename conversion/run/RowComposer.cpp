/*
 * Turns samples of a recording into finished rows, one piece of records per call, for a table's
 * text or for a workbook's sheets. Compose and TSheetRows both end in ComposeRange, which loads a
 * window of samples with Read and then either writes a row for each record (ComposeRecords) or
 * gathers time buckets (Accumulate, then RenderBucket). Both ways hand their value texts to
 * PutRow, which picks the table or the sheet. Read has to come first, as the later steps index
 * Samples relative to the WindowFirst it sets. Workers share the composer's scales and plan, while
 * windows, buckets and the open file belong to one worker.
 */
#include "RowComposer.h"

#include "DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace conversion {
namespace {

// Records whose value texts are made together, channel after channel.
constexpr std::uint32_t SliceRecords = 128;

}  // namespace

// A channel's scale with what follows from it, worked out once so that the loops over readings can
// take short cuts. Workers share these objects through the pointers in PartChannels.
struct TRowComposer::TChannel {
    TChannel(float low, float high) : Low(low), High(high), Text(low, high) {
        const double span = static_cast<double>(high) - static_cast<double>(low);
        // Below 10^10 every value is finite and its text fits in 12
        // characters, so none is empty.
        MayBeEmpty = !(std::isfinite(span) && std::fabs(static_cast<double>(low)) + std::fabs(span) < 1e10);
        // With an infinite or NaN span this means nothing, but MayBeEmpty is then true and the
        // readings are compared by value instead.
        Rising = span >= 0;
    }

    double Value(std::uint16_t raw) const { return ChannelValue(Low, High, raw); }
    // Finding out takes formatting the whole text, so MayBeEmpty is tested first and spares
    // ordinary scales that cost.
    bool IsEmpty(std::uint16_t raw) const { return MayBeEmpty && IsEmptyValueText(FormatValueText(Value(raw))); }

    float Low;
    float High;
    TChannelText Text;
    bool MayBeEmpty;
    bool Rising;  // the value never falls as the reading rises
};

// What a bucket holds of one channel so far.
struct TRowComposer::TWorker::TBucket {
    // First and Last use it only as a sign that a value was found: First stops at 1, and Last adds
    // one for a run however many values the run has.
    std::uint64_t Count = 0;  // values not left out
    long double Sum = 0;
    // Kept up only for scales that may give empty texts; for the others Raw alone decides.
    double Best = 0;          // the least or greatest value so far
    std::uint16_t Raw = 0;    // the reading whose text is shown
    // Raw can't be turned into a value or a text without it, since files of a joined recording may
    // scale the same channel differently.
    TChannel* Of = nullptr;  // the scale of Raw
};

// Data, plan and table are kept by pointer or reference, so they must outlive the composer.
TRowComposer::TRowComposer(const THisData& data, const TRowPlan& plan, const TTableLayout& table,
                                 TAggregate aggregate)
    : Data(&data), Plan(plan), Table(table), Aggregate(aggregate) {
    Setup(plan);
    PartChannels.push_back(ChannelsOf(data.Channels));
}

// PartChannels gets one set per part in the order of `parts`; PartEnd and Read rely on the two
// having the same indexes.
TRowComposer::TRowComposer(const std::vector<TRecordingPart>& parts, const TRowPlan& plan,
                                 const TTableLayout& table, TAggregate aggregate)
    : Parts(&parts), Plan(plan), Table(table), Aggregate(aggregate) {
    Setup(plan);
    for (const TRecordingPart& part : parts) PartChannels.push_back(ChannelsOf(part.Channels));
}

void TRowComposer::Setup(const TRowPlan& plan) {
    // No larger than the kept records: a small table takes small buffers.
    PieceRecords = static_cast<std::uint32_t>(std::max<std::size_t>(SliceRecords, PieceBytesWanted / Table.MaxRowBytes()));
    // With 50 kept records and room for 2000, a piece holds 50. With no kept records it holds 1,
    // so the window that ComposeRange steps by is never zero.
    PieceRecords = std::max<std::uint32_t>(1, std::min(PieceRecords, plan.EndRecord() - plan.FirstRecord()));
    Pieces = plan.PieceCount(PieceRecords);
}

// Table channel numbers start at 1, array indexes at 0. The pointers handed out stay valid while
// Channels grows, because the vector owns each TChannel through a unique_ptr.
TRowComposer::TChannelSet TRowComposer::ChannelsOf(const std::array<THisChannel, MaxChannels>& channels) {
    TChannelSet set;
    for (const int number : Table.ChannelNumbers()) {
        const THisChannel& channel = channels[static_cast<std::size_t>(number - 1)];
        // Compared bit by bit, so a NaN limit matches itself. Equal scales share one TChannel
        // across parts, which lets AccumulateRun tell a change of scale by comparing pointers.
        const auto same = std::find_if(Channels.begin(), Channels.end(), [&](const std::unique_ptr<TChannel>& made) {
            return std::memcmp(&made->Low, &channel.Low, sizeof(float)) == 0 &&
                   std::memcmp(&made->High, &channel.High, sizeof(float)) == 0;
        });
        if (same != Channels.end()) {
            set.push_back(same->get());
        } else {
            Channels.push_back(std::make_unique<TChannel>(channel.Low, channel.High));
            set.push_back(Channels.back().get());
        }
    }
    return set;
}

// Defined here, where TChannel is a complete type that the unique_ptrs can delete.
TRowComposer::~TRowComposer() = default;

std::unique_ptr<TPieceComposer> TRowComposer::NewComposer() const { return std::make_unique<TWorker>(*this); }

// Samples holds a column of PieceRecords readings per kept channel, Values the texts of one slice:
// with 3 channels, 128 × 3 × 12 = 4608 bytes before the slack.
TRowComposer::TWorker::TWorker(const TRowComposer& composer)
    : Composer(composer), Samples(std::size_t{composer.PieceRecords} * composer.Table.ChannelNumbers().size()),
      Values(std::size_t{SliceRecords} * composer.Table.ChannelNumbers().size() * ValueTextLength + TTableLayout::ValuesSlack),
      Buckets(composer.Table.ChannelNumbers().size()), TimeText(composer.Table.TimeTexts()) {}

TRowComposer::TWorker::~TWorker() = default;

// A single file has no boundary to stop at, so its end is the largest number and never shortens a
// caller's run. `channels` is pointed at an element of PartChannels, from which Read works out the
// part's number.
std::uint32_t TRowComposer::TWorker::PartEnd(std::uint32_t record, const TChannelSet*& channels) const {
    if (Composer.Parts == nullptr) {
        channels = &Composer.PartChannels.front();
        return UINT32_MAX;
    }
    const std::vector<TRecordingPart>& parts = *Composer.Parts;
    // With parts starting at 0, 100 and 250, record 120 finds the part at 250 and steps back to
    // the one at 100. Starting from the second part keeps that step from going below index 0;
    // `parts` must not be empty.
    const auto after = std::upper_bound(parts.begin() + 1, parts.end(), record,
                                        [](std::uint32_t r, const TRecordingPart& part) { return r < part.First; });
    const auto part = static_cast<std::size_t>(after - parts.begin()) - 1;
    channels = &Composer.PartChannels[part];
    return parts[part].First + parts[part].Count;
}

// Reads records that all lie in one part, and keeps its file open for the next window. After a
// failure Opened is empty, so a later call tries the file again.
bool TRowComposer::TWorker::ReadPart(std::size_t part, std::uint32_t first, std::uint32_t count,
                                        std::uint16_t* out) {
    const TRecordingPart& wanted = (*Composer.Parts)[part];
    if (!Opened || OpenedPart != part) {
        // One file open at a time: the one before is closed first.
        Opened.reset();
        auto read = ReadHisFile(wanted.Path);
        THisData* data = read ? &*read : nullptr;
        // The file must still be the one planned.
        if (data == nullptr || !StillAsPlanned(*data, wanted)) return false;
        Opened.emplace(std::move(*data));
        OpenedPart = part;
    }
    const std::vector<int>& numbers = Composer.Table.ChannelNumbers();
    // From the recording's numbering to the file's: with First 100 and FileFirst 20, record 130 is
    // the file's record 50.
    const std::uint32_t at = wanted.FileFirst + (first - wanted.First);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (!Opened->ReadSamples(numbers[i] - 1, at, count, out + i * Composer.PieceRecords)) return false;
    return true;
}

// Fills the window with `count` records from `first`, at most PieceRecords of them, since each
// channel's column has no more room.
bool TRowComposer::TWorker::Read(std::uint32_t first, std::uint32_t count) {
    const std::vector<int>& numbers = Composer.Table.ChannelNumbers();
    WindowFirst = first;
    if (Composer.Parts == nullptr) {
        for (std::size_t i = 0; i < numbers.size(); ++i)
            if (!Composer.Data->ReadSamples(numbers[i] - 1, first, count, &Samples[i * Composer.PieceRecords]))
                return false;
        return true;
    }
    const std::vector<TRecordingPart>& parts = *Composer.Parts;
    for (std::uint32_t record = first; record < first + count;) {
        const TChannelSet* channels = nullptr;
        const std::uint32_t end = std::min(first + count, PartEnd(record, channels));
        const auto part = static_cast<std::size_t>(channels - Composer.PartChannels.data());
        // Each part continues the columns where the one before ended: for 40 records from 90 with
        // a part ending at 100, 10 readings go to offset 0 and 30 to offset 10.
        if (!ReadPart(part, record, end - record, &Samples[record - first])) {
            // Atomic because several workers may fail at once; the last one to store is the one
            // reported.
            Composer.Unread.store(&parts[part]);
            return false;
        }
        record = end;
    }
    return true;
}

// Rows within the same second reuse the text in Time: with records 100 ms apart, ten rows share
// one.
void TRowComposer::TWorker::TimeTextOf(std::int64_t second) {
    if (second == TimeSecond) return;
    TimeText.Write(second, Time);
    TimeSecond = second;
}

// Returns where the next row goes. A sheet gets the full milliseconds.
char* TRowComposer::TWorker::PutRow(std::int64_t ms, const char* values, char* out) {
    if (Sheet != nullptr) return Sheet->Write(ms, values, out);
    TimeTextOf(ms / 1000);  // the time text shows whole seconds
    return out + Composer.Table.WriteRow(Time, values, out);
}

// Writes a row for each of `count` records already in the window and returns the bytes used.
std::size_t TRowComposer::TWorker::ComposeRecords(std::uint32_t first, std::uint32_t count, char* out) {
    const std::size_t channels = Composer.Table.ChannelNumbers().size();
    const std::size_t rowValues = channels * ValueTextLength;
    const TRecordTimes& times = Composer.Plan.Times();
    char* at = out;
    const TChannelSet* set = nullptr;
    std::uint32_t partEnd = 0;
    for (std::uint32_t slice = 0, records = 0; slice < count; slice += records) {
        // partEnd starts at 0, so the first slice always looks up its part and sets `set`.
        if (first + slice >= partEnd) partEnd = PartEnd(first + slice, set);
        // For 300 records from 1000 with a part ending at 1200, the slices are 128, 72 and 100
        // records.
        records = std::min({SliceRecords, count - slice, partEnd - (first + slice)});
        const std::uint32_t sample = first - WindowFirst + slice;
        for (std::size_t i = 0; i < channels; ++i) {
            TChannelText& texts = (*set)[i]->Text;
            const std::uint16_t* raw = &Samples[i * Composer.PieceRecords + sample];
            // Texts are made channel by channel but laid out row by row: with 3 channels a row
            // takes 36 bytes, so the second channel of the third row is at 2 × 36 + 12 = 84.
            char* field = Values.data() + i * ValueTextLength;
            for (std::uint32_t j = 0; j < records; ++j, field += rowValues) texts.Write(raw[j], field);
        }
        const TTimeSpan span = times.SpanHolding(first + slice);  // a slice stays within one file
        for (std::uint32_t j = 0; j < records; ++j)
            at = PutRow(TRecordTimes::MsIn(span, first + slice + j), Values.data() + j * rowValues, at);
    }
    return static_cast<std::size_t>(at - out);
}

// `from` is an offset in the window, not a record number. Buckets are added to, not cleared, so
// one that spans windows keeps growing until RenderBucket.
void TRowComposer::TWorker::Accumulate(std::uint32_t from, std::uint32_t count) {
    // Each part's run of readings with that part's scales.
    for (std::uint32_t record = WindowFirst + from, end = record + count; record < end;) {
        const TChannelSet* set = nullptr;
        const std::uint32_t runEnd = std::min(end, PartEnd(record, set));
        AccumulateRun(*set, record - WindowFirst, runEnd - record);
        record = runEnd;
    }
}

void TRowComposer::TWorker::AccumulateRun(const TChannelSet& set, std::uint32_t from, std::uint32_t count) {
    for (std::size_t i = 0; i < Buckets.size(); ++i) {
        TChannel& channel = *set[i];
        TBucket& whole = Buckets[i];
        // A bucket that holds readings of another scale takes this run's
        // best as a value of its own, compared by value.
        TBucket run;
        // Readings on different scales can't be compared directly: 400 on a scale of 0 to 100 can
        // stand for more than 500 on one of 0 to 10. Mean adds up values, so a change of scale
        // doesn't matter to it.
        const bool apart = whole.Count > 0 && whole.Of != &channel && Composer.Aggregate != TAggregate::Mean;
        TBucket& bucket = apart ? run : whole;
        bucket.Of = &channel;
        const std::uint16_t* raw = &Samples[i * Composer.PieceRecords + from];
        const std::uint16_t* const end = raw + count;
        switch (Composer.Aggregate) {
        case TAggregate::Mean:
            // The values of a slice first, then their sum: a call between
            // two additions would take the long double sum out of its
            // register every time.
            while (raw != end) {
                const auto slice = static_cast<std::uint32_t>(std::min<std::ptrdiff_t>(end - raw, SliceRecords));
                double values[SliceRecords];
                std::uint32_t kept = 0;
                for (std::uint32_t j = 0; j < slice; ++j)
                    if (!channel.IsEmpty(raw[j])) values[kept++] = channel.Value(raw[j]);
                long double sum = bucket.Sum;
                for (std::uint32_t j = 0; j < kept; ++j) sum += values[j];
                bucket.Sum = sum;
                bucket.Count += kept;
                raw += slice;
            }
            break;
        case TAggregate::Min:
        case TAggregate::Max: {
            const bool least = Composer.Aggregate == TAggregate::Min;
            // On a rising scale the least value has the lowest reading; on a falling one, such as
            // 100 to 0, the lowest reading is the greatest value. Strict comparisons keep the
            // earlier of equal readings.
            for (; raw != end; ++raw) {
                if (channel.MayBeEmpty) {
                    if (channel.IsEmpty(*raw)) continue;
                    const double value = channel.Value(*raw);
                    if (bucket.Count == 0 || (least ? value < bucket.Best : value > bucket.Best)) {
                        bucket.Best = value;
                        bucket.Raw = *raw;
                    }
                } else if (bucket.Count == 0 || ((least == channel.Rising) ? *raw < bucket.Raw : *raw > bucket.Raw)) {
                    // The value follows the reading (or goes against it), so
                    // the reading decides.
                    bucket.Raw = *raw;
                }
                ++bucket.Count;
            }
            break;
        }
        case TAggregate::First:
            // A bucket that already has its first value from an earlier window skips the loop.
            for (; raw != end && bucket.Count == 0; ++raw)
                if (!channel.IsEmpty(*raw)) {
                    bucket.Raw = *raw;
                    bucket.Count = 1;
                }
            break;
        case TAggregate::Last:
            // Searches backwards and stops at the first value that isn't empty. If the run has
            // none, the value found earlier stays.
            for (const std::uint16_t* last = end; last != raw;)
                if (!channel.IsEmpty(*--last)) {
                    bucket.Raw = *last;
                    ++bucket.Count;
                    break;
                }
            break;
        }
        if (!apart || run.Count == 0) continue;
        // Each side is valued on its own scale from Raw, since Best may not have been filled in.
        const auto valueOf = [](const TBucket& b) { return b.Of->Value(b.Raw); };
        bool take = false;
        switch (Composer.Aggregate) {
        case TAggregate::Min: take = valueOf(run) < valueOf(whole); break;
        case TAggregate::Max: take = valueOf(run) > valueOf(whole); break;
        case TAggregate::Last: take = true; break;
        // The value already held is earlier in time, so First keeps it; Mean never gets here.
        case TAggregate::First:
        case TAggregate::Mean: break;
        }
        // Added up before the assignment below, which would overwrite the older count: 5 and 3
        // give 8 whichever value wins.
        const std::uint64_t total = whole.Count + run.Count;
        if (take) whole = run;
        whole.Count = total;
    }
}

// Writes one row's fields from the finished buckets and empties them, so it may be called only
// once per bucket.
void TRowComposer::TWorker::RenderBucket(char* values) {
    for (std::size_t i = 0; i < Buckets.size(); ++i) {
        TBucket& bucket = Buckets[i];
        char* field = values + i * ValueTextLength;
        if (bucket.Count == 0) {
            std::memset(field, ' ', ValueTextLength);
        } else if (Composer.Aggregate == TAggregate::Mean) {
            const auto mean = static_cast<double>(bucket.Sum / static_cast<long double>(bucket.Count));
            std::memcpy(field, FormatValueText(mean).data(), ValueTextLength);
        } else {
            bucket.Of->Text.Write(bucket.Raw, field);  // one value: its own text
        }
        // Without this the next row would start with this row's values.
        bucket = TBucket{};
    }
}

std::optional<std::size_t> TRowComposer::TWorker::Compose(std::uint64_t piece, char* out) {
    std::uint32_t first = 0, end = 0;
    Composer.Plan.PieceRecords(piece, Composer.PieceRecords, first, end);
    return ComposeRange(first, end, out);
}

// Stops with nothing as soon as a window can't be read, even if rows are already in `out`.
std::optional<std::size_t> TRowComposer::TWorker::ComposeRange(std::uint32_t first, std::uint32_t end, char* out,
                                                                   TSheetRowWriter* sheet) {
    const TRowPlan& plan = Composer.Plan;
    const std::uint32_t window = Composer.PieceRecords;
    // Set on every call, so a worker never writes to the sheet of an earlier one.
    Sheet = sheet;
    char* at = out;
    if (plan.Every() == 0) {
        for (std::uint32_t w = first; w < end; w += std::min(window, end - w)) {
            const std::uint32_t count = std::min(window, end - w);
            if (!Read(w, count)) return std::nullopt;
            at += ComposeRecords(w, count, at);
        }
    } else {
        TRowCursor rows = plan.Rows(first, end);
        TPlannedRow row;
        bool more = rows.Next(row);
        // A bucket may reach far past the piece's own records: its samples
        // are read a window at a time.
        for (std::uint32_t w = first; more; w += window) {
            const std::uint32_t count = std::min<std::uint32_t>(window, end - w);
            if (!Read(w, count)) return std::nullopt;
            const std::uint32_t windowEnd = w + count;
            while (more && row.First < windowEnd) {
                // With windows of 1000 from record 0, a bucket of records 900 to 1099 adds 900 to
                // 999 in the first window and continues from 1000 in the second.
                const std::uint32_t from = std::max(row.First, w);
                Accumulate(from - w, std::min(row.End, windowEnd) - from);
                // The row isn't finished: `row` and `more` stay as they are, and the next window
                // carries on with it.
                if (row.End > windowEnd) break;
                RenderBucket(Values.data());
                at = PutRow(row.Second * 1000, Values.data(), at);
                more = rows.Next(row);
            }
        }
    }
    return static_cast<std::size_t>(at - out);
}

// A thread's worker, composing the rows of a workbook's sheets.
class TRowComposer::TSheetRows final : public TSheetRowSource {
public:
    TSheetRows(const TRowComposer& composer, std::uint64_t firstRow)
        : Plan(composer.Plan), Worker(composer), FirstRow(firstRow) {}

    // Row numbers become a record range that ends where the row after the last one begins. With
    // FirstRow 1000, `first` 10 and `count` 5, it covers table rows 1010 to 1014. A null result
    // means the samples could not be read.
    char* Compose(std::uint64_t first, std::uint32_t count, TSheetRowWriter& rows, char* out) override {
        const std::uint32_t from = Plan.RowFirstRecord(FirstRow + first);
        const std::uint32_t to = Plan.RowFirstRecord(FirstRow + first + count);
        const std::optional<std::size_t> bytes = Worker.ComposeRange(from, to, out, &rows);
        return bytes ? out + *bytes : nullptr;
    }

private:
    const TRowPlan& Plan;
    TWorker Worker;
    std::uint64_t FirstRow;
};

// Each call makes a source with a worker of its own. The function holds `this`, so the composer
// must outlive it and the sources it makes.
TWorkbookJob::TNewRowSource TRowComposer::SheetSources(std::uint64_t firstRow) const {
    return [this, firstRow] { return std::make_unique<TSheetRows>(*this, firstRow); };
}

}  // namespace conversion
