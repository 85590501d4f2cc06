/*
 * Converts one history file into its table or tables, or only counts the rows and tables that
 * would result. RunConversion reports the end that ConvertRecording returns, and ConvertRecording
 * hands RunTables a callback that chooses how the rows are composed: as a plain table, by one crew
 * writing through the part writer, or as workbooks part by part. Failures travel as TFault values,
 * either inside a result or through `notWritten`, which is set on the way to a NotWritten outcome
 * of a workbook.
 */
#include "TableConversion.h"

#include "ComposingCrew.h"
#include "DateTime.h"
#include "PartWriter.h"
#include "RecordTimes.h"
#include "RowComposer.h"
#include "RowPlan.h"
#include "ComposeRows.h"
#include "TableLayout.h"
#include "TableWorkbooks.h"
#include "TableRun.h"
#include "host/Host.h"

#include <functional>
#include <optional>

namespace conversion {
namespace {

// Writes the parts as workbooks, one after the other, each by a crew of its
// own; `progress` is told the rows written of all parts. NotWritten, with
// `notWritten` saying how the run ends, when a part could not be begun,
// written or ended.
TCrewOutcome WriteWorkbooks(TPartWriter& writer, const TTableWorkbooks& books, std::uint64_t tables,
                            std::optional<TFault>& notWritten,
                            const TRowsReached& progress) {
    std::uint64_t firstRow = 0;
    for (std::uint64_t part = 0; part < tables; ++part) {
        if (const TDone begun = writer.BeginWhole(); !begun) {
            notWritten = begun.Fault();
            return TCrewOutcome::NotWritten;
        }
        const std::uint64_t rows = writer.PartRows();
        // The crew counts rows from the start of its own part, so the rows of the earlier parts
        // are added: with parts of 1000 rows, 200 rows written of the second part are passed on as
        // 1200.
        const TCrewOutcome crew =
            books.WritePart(writer.Sink(), firstRow, rows, [&](std::uint64_t written) { return progress(firstRow + written); });
        // These two outcomes leave before EndWhole and without setting `notWritten`, so the caller
        // has to tell them apart by the outcome alone.
        if (crew == TCrewOutcome::NotComposed || crew == TCrewOutcome::Stopped) return crew;
        // Called after a failed write too, with false, because the fault to hand on is taken from
        // its result.
        if (const TDone ended = writer.EndWhole(crew == TCrewOutcome::Written); !ended) {
            notWritten = ended.Fault();
            return TCrewOutcome::NotWritten;
        }
        firstRow += rows;
    }
    return TCrewOutcome::Written;
}

}  // namespace

std::string RecordingName(const std::string& historyPath) {
    // The folder is cut off by its length, so FolderOf must include the last separator or the name
    // would begin with it.
    std::string name = historyPath.substr(host::FolderOf(historyPath).size());
    // Only the last extension goes: "run.01.his" gives "run.01". A name whose only dot comes
    // first, such as ".his", stays whole rather than becoming empty.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

TCrewOutcome ComposeRows(const TRowComposer& composer, const TTableWorkbooks* books, std::uint64_t tables,
                               TPartWriter& writer, std::optional<TFault>& notWritten, const TRowsReached& reach) {
    if (books != nullptr) return WriteWorkbooks(writer, *books, tables, notWritten, reach);
    // The crew reports finished pieces, which RecordsIn turns into records; a workbook passes rows
    // to `reach` instead.
    return RunCrew(composer, WriteThrough(writer, notWritten),
                   [&](std::uint64_t pieces) { return reach(composer.RecordsIn(pieces)); });
}

TResult<TTableCount> CountRows(const THisData& data, const TTableShape& shape) {
    TResult<std::vector<int>> channels = KeptChannels(data.ChannelCount(), shape);
    if (!channels) return channels.Fault();
    TTableCount count;
    count.Channels = *std::move(channels);
    const TRecordTimes times(StartTime(data.Header), SampleStep(data.Header), data.SampleCount());
    CountTables(TRowPlan(times, shape), shape, count);
    return count;
}

TConversionOutcome RunConversion(const std::string& historyPath, const std::string& tablePath,
                                       const TTableShape& shape, const TConversionReport& report) {
    return Reported(report, ConvertRecording(historyPath, tablePath, shape, report));
}

TTableEnd ConvertRecording(const std::string& historyPath, const std::string& tablePath, const TTableShape& shape,
                        const TConversionReport& report) {
    // The callback holds the parameters by reference, so it may run only until this call returns.
    return RunTables(historyPath, tablePath, shape, report,
                     [&](const TRunRows& rows, TPartWriter& writer, std::optional<TFault>& notWritten,
                         const TRowsReached& reach) {
                         // The plain table has a composer of its own, which needs no plan.
                         if (shape.IsPlain()) return ComposePlainRows(rows, writer, notWritten, reach);
                         const TRowComposer composer(rows.Data, rows.Plan, rows.Table, shape.Aggregate);
                         if (!rows.Table.IsWorkbook())
                             return ComposeRows(composer, nullptr, rows.Count.Tables, writer, notWritten, reach);
                         const TTableWorkbooks books(rows.Data, RecordingName(historyPath), shape, rows.Plan, composer);
                         return ComposeRows(composer, &books, rows.Count.Tables, writer, notWritten, reach);
                     });
}

TResult<TTableCount> CountRowsOf(const std::string& historyPath, const TTableShape& shape) {
    auto read = ReadHisFile(historyPath);
    if (!read) return read.Fault();
    // An EConvertError thrown while counting becomes a fault, so callers handle it like a file
    // that could not be read.
    try {
        return CountRows(*read, shape);
    } catch (const EConvertError& error) {
        return TFault(error.what());
    }
}

}  // namespace conversion
