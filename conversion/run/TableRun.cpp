#include "TableRun.h"

#include "DateTime.h"
#include "Messages.h"
#include "RecordComposer.h"
#include "RecordTimes.h"

#include <algorithm>

namespace conversion {
namespace {

// The run's gauge: it moves through every whole percentage of the records
// that a count of them reaches, as it would record by record, though it
// learns of them a piece at a time. A percentage that no count gives is
// skipped: three records show 33, 66 and 100.
class TGauge {
public:
    explicit TGauge(const TConversionReport& report) : Report(report) {}

    void Show(std::uint64_t records) {
        Total = records;
        Report.ShowGauge(true);
        Shown = true;
    }
    // `records` of them are written.
    void Reach(std::uint64_t records) {
        if (Total == 0) return;
        for (const int now = PercentOf(records); Percent < now;) {
            ++Percent;
            if (PercentOf(RecordsFor(Percent)) == Percent) Report.SetPercent(Percent);
        }
    }
    void Hide() {
        if (!Shown) return;
        Report.SetPercent(0);
        Report.ShowGauge(false);
        Shown = false;
    }

private:
    int PercentOf(std::uint64_t records) const { return static_cast<int>(records * 100 / Total); }
    // The first count of records at which the gauge reaches `percent`.
    std::uint64_t RecordsFor(int percent) const { return (static_cast<std::uint64_t>(percent) * Total + 99) / 100; }

    const TConversionReport& Report;
    std::uint64_t Total = 0;
    int Percent = 0;
    bool Shown = false;
};

// How a run ends without a table: what was written is removed before the
// user is told.
TFault End(TPartWriter& writer, TGauge& gauge, TFault ended) {
    writer.Discard();
    gauge.Hide();
    return ended;
}

}  // namespace

void CountTables(const TRowPlan& plan, const TTableShape& shape, TTableCount& count) {
    count.Rows = plan.RowCount();
    if (shape.SplitRows > 0) {
        count.Tables = std::max<std::uint64_t>(1, (count.Rows + shape.SplitRows - 1) / shape.SplitRows);
        count.LargestTable = std::min(count.Rows, shape.SplitRows);
    } else {
        count.LargestTable = count.Rows;
    }
}

TPieceWrite WriteThrough(TPartWriter& writer, std::optional<TFault>& notWritten) {
    return [&writer, &notWritten](const char* bytes, std::size_t length) {
        const TDone written = writer.Write(bytes, length);
        if (!written) notWritten = written.Fault();
        return static_cast<bool>(written);
    };
}

TCrewOutcome ComposePlainRows(const TRunRows& rows, TPartWriter& writer, std::optional<TFault>& notWritten,
                              const TRowsReached& reach) {
    const TRecordComposer composer(rows.Data, rows.Start, rows.Step);
    return RunCrew(composer, WriteThrough(writer, notWritten),
                   [&](std::uint64_t pieces) { return reach(composer.RecordsIn(pieces)); });
}

TTableEnd RunTables(const std::string& historyPath, const std::string& tablePath, const TTableShape& shape,
                    const TConversionReport& report, const TComposeFileRows& compose) {
    const std::vector<std::string> histories{historyPath};
    TPartWriter writer(histories, tablePath, shape, report);
    TGauge gauge(report);
    const auto unreadable = [&](const TFault& fault) {
        return End(writer, gauge, fault.As(TFaultKind::HistoryUnreadable, historyPath));
    };
    if (const TDone opened = writer.Open(); !opened) return End(writer, gauge, opened.Fault());

    auto read = ReadHisFile(historyPath);
    if (!read) return unreadable(read.Fault());
    THisData& data = *read;
    TResult<std::vector<int>> channels = KeptChannels(data.ChannelCount(), shape);
    if (!channels) return unreadable(channels.Fault());
    TTableCount count;
    count.Channels = *std::move(channels);
    const double start = StartTime(data.Header);
    const double step = SampleStep(data.Header);
    if (const TDone fit = RecordTimesFit(data.Header, start); !fit) return unreadable(fit.Fault());
    const TRecordTimes times(start, step, data.SampleCount());
    // The rows are walked once, for the plan; the count of tables comes from it.
    const TRowPlan plan(times, shape);
    CountTables(plan, shape, count);
    const TTableLayout table(shape, count.Channels);
    const TRunRows rows{data, start, step, plan, table, count};
    return WriteTables(
        writer, table, count, plan.EndRecord() - plan.FirstRecord(), report,
        [&](TPartWriter& into, std::optional<TFault>& notWritten, const TRowsReached& reach) {
            return compose(rows, into, notWritten, reach);
        },
        [&] { return TFault(TFaultKind::HistoryUnreadable, historyPath, HistoryCutShortCause()); },
        [&]() -> std::optional<TFault> {
            if (!data.Unchanged()) return TFault(TFaultKind::HistoryUnreadable, historyPath, HistoryChangedCause());
            data.Close();
            return std::nullopt;
        });
}

TTableEnd WriteTables(TPartWriter& writer, const TTableLayout& table, const TTableCount& count, std::uint64_t kept,
                      const TConversionReport& report, const TComposeRows& compose,
                      const std::function<TFault()>& whyCutShort,
                      const std::function<std::optional<TFault>()>& whyChanged) {
    TGauge gauge(report);
    if (const TDone opened = writer.Open(); !opened) return End(writer, gauge, opened.Fault());
    if (const TDone begun = writer.Begin(table, count); !begun) return End(writer, gauge, begun.Fault());

    // The gauge follows the kept records composed, or a workbook's rows.
    gauge.Show(table.IsWorkbook() ? count.Rows : kept);
    const auto reach = [&](std::uint64_t done) {
        gauge.Reach(done);
        return !(report.StopRequested && report.StopRequested());
    };
    std::optional<TFault> notWritten;
    const TCrewOutcome crew = compose(writer, notWritten, reach);
    if (crew == TCrewOutcome::Stopped) return End(writer, gauge, TFault::Stop());

    // The gauge stays at its last percentage while the table is forced to
    // disk, which can take seconds for a large one.
    std::optional<TFault> failed;
    if (crew == TCrewOutcome::NotComposed)
        failed = whyCutShort();
    else if (std::optional<TFault> changed = whyChanged())
        failed = std::move(changed);
    else if (crew == TCrewOutcome::NotWritten)
        failed = notWritten;
    else if (const TDone ended = writer.End(); !ended)
        failed = ended.Fault();
    gauge.Hide();
    if (failed) return End(writer, gauge, *failed);
    // The last moment a stop may still leave the tables there as they were.
    if (report.StopRequested && report.StopRequested()) return End(writer, gauge, TFault::Stop());
    if (const TDone placed = writer.PutInPlace(); !placed) return End(writer, gauge, placed.Fault());
    return writer.Done();
}

}  // namespace conversion
