#include "ShapedConversion.h"

#include "DateTime.h"
#include "Messages.h"
#include "RecordTimes.h"
#include "ShapedComposer.h"
#include "ShapedRun.h"
#include "ShapedRows.h"
#include "ShapedTable.h"
#include "ShapedWorkbook.h"
#include "TableOutput.h"
#include "host/Host.h"
#include "host/Translation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace conversion {
namespace {

// Thrown out of the progress call when the caller asks the run to stop; the
// crew is stopped and joined as the exception leaves RunCrew.
struct TStopped {};

// Writes the tables one after the other, each into a temporary table of
// its own, and puts them in place together once all are written: a split
// table is one result, which a stop or a failure before that leaves as it
// was. A piece of rows that crosses from one part into the next is cut
// between two rows.
class TPartWriter {
public:
    TPartWriter(const std::vector<std::string>& historyPaths, const std::string& tablePath, const TTableShape& shape,
                const TShapedTable& table, const TShapedCount& count, const TConversionReport& report)
        : HistoryPaths(historyPaths), TablePath(tablePath), Shape(shape), Table(table), Count(count), Report(report) {}

    // Writes the rows of a composed piece.
    TConversionOutcome Write(const char* data, std::size_t bytes) {
        while (bytes > 0) {
            if (!Output)
                if (const TConversionOutcome begun = Begin(); begun != TConversionOutcome::Converted) return begun;
            std::uint64_t rows = 0;
            const std::size_t taken = RowsWithin(data, bytes, RowsOf(Part) - RowsWritten, rows);
            if (!Output->Write(data, taken)) return WriteFailed();
            RowsWritten += rows;
            data += taken, bytes -= taken;
            if (RowsWritten == RowsOf(Part) && Part + 1 < Count.Tables)
                if (const TConversionOutcome ended = End(); ended != TConversionOutcome::Converted) return ended;
        }
        return TConversionOutcome::Converted;
    }

    // A table written a whole part at a time (a workbook): begins the next
    // part, whose bytes then go to Sink().
    TConversionOutcome BeginWhole() { return Begin(); }
    TByteSink& Sink() { return *Output; }
    std::uint64_t PartRows() const { return RowsOf(Part); }
    // Ends the part; `written` is false when its bytes could not all be
    // written to Sink().
    TConversionOutcome EndWhole(bool written) { return written ? End() : WriteFailed(); }

    // Ends the last table and puts them all in place.
    TConversionOutcome Finish() {
        if (Part < Count.Tables) {
            if (!Output)
                if (const TConversionOutcome begun = Begin(); begun != TConversionOutcome::Converted) return begun;
            if (const TConversionOutcome ended = End(); ended != TConversionOutcome::Converted) return ended;
        }
        // The last moment a stop may still leave the tables there as they were.
        if (Report.StopRequested && Report.StopRequested()) return Fail(TConversionOutcome::Stopped, {});
        if (const host::TIoStatus placed = Temporaries.PutInPlace(Targets, Report.WhyNotReplaced); !placed.Ok) {
            const std::string path = PathOf(Temporaries.Refused());
            std::string cause = PlacementCause(path, placed.Reason, Temporaries.Kept() ? Temporaries.KeptPath() : "");
            if (Split()) {
                const std::size_t placedParts = Temporaries.Placed();
                cause = CauseThen(cause, placedParts == 0 ? PartsLeftCause()
                                                          : PartsMixedCause(PathOf(Count.Tables - placedParts),
                                                                            PathOf(Count.Tables - 1)));
            }
            return Fail(TConversionOutcome::OutputFailed, OutputErrorMessage(path), cause);
        }
        for (std::uint64_t part = 0; part < Count.Tables; ++part)
            Messages.append(part > 0 ? "\n" : "").append(ConvertedMessage(PathOf(part)));
        RemoveOlderParts();
        return TConversionOutcome::Converted;
    }

    const std::string& Done() const { return Messages; }
    // What a failed call shows: the cause (may be empty), then the message.
    const std::string& FailureCause() const { return Cause; }
    const std::string& FailureMessage() const { return Failure; }

private:
    bool Split() const { return Count.Tables > 1 || Shape.SplitRows > 0; }
    std::string PathOf(std::uint64_t part) const { return Split() ? TablePartPath(TablePath, part + 1) : TablePath; }
    std::uint64_t RowsOf(std::uint64_t part) const {
        if (Shape.SplitRows == 0) return Count.Rows;
        return std::min<std::uint64_t>(Shape.SplitRows, Count.Rows - part * Shape.SplitRows);
    }
    // The bytes of the first rows of `data` (`bytes` of whole rows), at most
    // `room` of them; `rows` is set to their number. CSV rows are counted
    // only where a table is split.
    std::size_t RowsWithin(const char* data, std::size_t bytes, std::uint64_t room, std::uint64_t& rows) const {
        if (!Table.IsCsv()) {
            rows = std::min<std::uint64_t>(bytes / Table.MaxRowBytes(), room);
            return static_cast<std::size_t>(rows) * Table.MaxRowBytes();
        }
        if (Shape.SplitRows == 0) return bytes;
        const char* at = data;
        const char* const end = data + bytes;
        for (rows = 0; rows < room && at != end; ++rows)
            at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))) + 1;
        return static_cast<std::size_t>(at - data);
    }

    TConversionOutcome Begin() {
        if (Part == 0) {
            // Symbolic links stay: the tables take the places of the files
            // they point to, and their temporary files go beside the first.
            for (std::uint64_t part = 0; part < Count.Tables; ++part) {
                if (const std::string clash = WhyTargetIsTheTemporaryFile(PathOf(part)); !clash.empty())
                    return Fail(TConversionOutcome::OutputFailed, OutputErrorMessage(PathOf(part)), clash);
                Targets.push_back(host::TargetOf(PathOf(part)));
            }
            Folder = host::FolderOf(Targets.front());
            for (const std::string& history : HistoryPaths)
                if (const std::string clash = WhyHistoryWouldBeLost(history, Targets, Folder); !clash.empty())
                    return Fail(TConversionOutcome::HistoryUnreadable, HistoryFileMessage(history, clash));
        }
        if (const host::TIoStatus created = CreateTemporaryTable(Temporaries, Folder, Report); !created.Ok) {
            if (Temporaries.GaveUp()) return Fail(TConversionOutcome::Stopped, {});  // while waiting for another run
            const std::string cause =
                TemporaryCause("creating", Temporaries.Where(), Temporaries.IsUnnamed(), created.Reason);
            return Fail(TConversionOutcome::TemporaryNotCreated, ReadOnlyMessage(),
                        Part > 0 ? CauseThen(cause, PartsLeftCause()) : cause);
        }
        Output = std::make_unique<TTableOutput>(Temporaries.File());
        const std::vector<unsigned char> head = Table.Head(static_cast<std::uint32_t>(RowsOf(Part)));
        if (!Output->Write(head.data(), head.size())) return WriteFailed();
        RowsWritten = 0;
        return TConversionOutcome::Converted;
    }

    // Ends the part being written; it waits in its temporary file.
    TConversionOutcome End() {
        const std::vector<unsigned char> end = Table.End();
        if (!Output->Write(end.data(), end.size()) || !Output->Finish()) return WriteFailed();
        Output.reset();
        ++Part;
        return TConversionOutcome::Converted;
    }

    // The parts of an earlier, longer split beyond the new ones: each that
    // may be replaced by a table goes, and a note names them.
    void RemoveOlderParts() {
        if (Shape.SplitRows == 0 || !Report.WhyNotReplaced) return;
        std::vector<std::string> older;
        for (std::uint64_t part = Count.Tables + 1; !host::NamesNothing(TablePartPath(TablePath, part)); ++part)
            older.push_back(TablePartPath(TablePath, part));
        const std::vector<std::string> removed = Temporaries.RemoveReplaceable(older, Report.WhyNotReplaced);
        if (!removed.empty() && Report.ShowNote) Report.ShowNote(OlderPartsRemovedNote(removed));
    }

    TConversionOutcome WriteFailed() {
        const std::string cause = TemporaryCause(Temporaries.File().FailedStep(), Temporaries.Where(),
                                                 Temporaries.IsUnnamed(), Output->Failure());
        return Fail(TConversionOutcome::OutputFailed, OutputErrorMessage(PathOf(Part)),
                    Split() ? CauseThen(cause, PartsLeftCause()) : cause);
    }
    // The tables that are not placed go (a refused single table is kept
    // where the temporary tables say).
    TConversionOutcome Fail(TConversionOutcome outcome, std::string message, std::string cause = {}) {
        Temporaries.Discard();
        Failure = std::move(message);
        Cause = std::move(cause);
        return outcome;
    }

    const std::vector<std::string>& HistoryPaths;
    const std::string& TablePath;
    const TTableShape& Shape;
    const TShapedTable& Table;
    const TShapedCount& Count;
    const TConversionReport& Report;
    std::vector<std::string> Targets;  // the files the parts take the places of
    std::string Folder;                // where their temporary files are
    host::TTemporaryTables Temporaries;
    std::unique_ptr<TTableOutput> Output;  // the part being written
    std::uint64_t Part = 0;
    std::uint64_t RowsWritten = 0;
    std::string Messages;
    std::string Failure;
    std::string Cause;
};

// Writes the parts as workbooks, one after the other, each by a crew of its
// own; `progress` is told the rows written of all parts. NotWritten, with
// `writing` saying why, when a part could not be begun, written or ended.
TCrewOutcome WriteWorkbooks(TPartWriter& writer, const TShapedWorkbooks& books, std::uint64_t tables,
                            TConversionOutcome& writing, const std::function<void(std::uint64_t rows)>& progress) {
    std::uint64_t firstRow = 0;
    for (std::uint64_t part = 0; part < tables; ++part) {
        if ((writing = writer.BeginWhole()) != TConversionOutcome::Converted) return TCrewOutcome::NotWritten;
        const std::uint64_t rows = writer.PartRows();
        const TCrewOutcome crew =
            books.WritePart(writer.Sink(), firstRow, rows, [&](std::uint64_t written) { progress(firstRow + written); });
        if (crew == TCrewOutcome::NotComposed) return crew;
        if ((writing = writer.EndWhole(crew == TCrewOutcome::Written)) != TConversionOutcome::Converted)
            return TCrewOutcome::NotWritten;
        firstRow += rows;
    }
    return TCrewOutcome::Written;
}

}  // namespace

std::string RecordingName(const std::string& historyPath) {
    std::string name = historyPath.substr(host::FolderOf(historyPath).size());
    // The folder is cut first, so a dot in its name is not taken for the extension's. Only the
    // last dot counts: "run.1.his" gives "run.1", while ".his" stays whole.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// The rows and tables of `count`, from the rows `plan` makes.
void CountTables(const TRowPlan& plan, const TTableShape& shape, TShapedCount& count) {
    count.Rows = plan.RowCount();
    if (shape.SplitRows > 0) {
        count.Tables = std::max<std::uint64_t>(1, (count.Rows + shape.SplitRows - 1) / shape.SplitRows);
        count.LargestTable = std::min(count.Rows, shape.SplitRows);
    } else {
        count.LargestTable = count.Rows;
    }
}

TShapedCount CountShapedRows(const THisData& data, const TTableShape& shape) {
    TShapedCount count;
    count.Fault = ChannelFault(data.ChannelCount(), shape, count.Channels);
    if (!count.Fault.empty()) return count;
    const TRecordTimes times(StartTime(data.Header), SampleStep(data.Header), data.SampleCount());
    CountTables(TRowPlan(times, shape), shape, count);
    return count;
}

TConversionOutcome RunShapedConversion(const std::string& historyPath, const std::string& tablePath,
                                       const TTableShape& shape, const TConversionReport& report) {
    auto read = ReadHisFile(historyPath);
    if (auto* fault = std::get_if<THisFault>(&read)) {
        report.ShowMessage(HistoryFileMessage(historyPath, fault->Detail));
        return TConversionOutcome::HistoryUnreadable;
    }
    THisData& data = std::get<THisData>(read);
    TShapedCount count;
    if (const std::string fault = ChannelFault(data.ChannelCount(), shape, count.Channels); !fault.empty()) {
        report.ShowMessage(HistoryFileMessage(historyPath, fault));
        return TConversionOutcome::HistoryUnreadable;
    }
    const double start = StartTime(data.Header);
    if (const std::string fault = RecordTimesFault(data.Header, start); !fault.empty()) {
        report.ShowMessage(HistoryFileMessage(historyPath, fault));
        return TConversionOutcome::HistoryUnreadable;
    }
    const TRecordTimes times(start, SampleStep(data.Header), data.SampleCount());
    // The rows are walked once, for the plan; the count of tables comes from it.
    const TRowPlan plan(times, shape);
    CountTables(plan, shape, count);
    const TShapedTable table(shape, count.Channels);
    const TShapedComposer composer(data, plan, table, shape.Aggregate);
    const TShapedWorkbooks books(data, RecordingName(historyPath), shape, plan, composer);
    return WriteShapedTables({historyPath}, tablePath, shape, table, count, composer, report,
                             [&]() -> std::string {
                                 if (data.Unchanged()) return {};
                                 return HistoryFileMessage(historyPath, HistoryChangedCause());
                             },
                             &books);
}

TConversionOutcome WriteShapedTables(const std::vector<std::string>& historyPaths, const std::string& tablePath,
                                     const TTableShape& shape, const TShapedTable& table, const TShapedCount& count,
                                     const TShapedComposer& composer, const TConversionReport& report,
                                     const std::function<std::string()>& whyChanged, const TShapedWorkbooks* books) {
    TPartWriter writer(historyPaths, tablePath, shape, table, count, report);
    const std::uint64_t kept = composer.RecordsIn(composer.PieceCount());
    int percent = 0;
    // The gauge follows the records composed, or a workbook's rows.
    const auto advance = [&](std::uint64_t done, std::uint64_t total) {
        for (const int now = total == 0 ? 0 : static_cast<int>(done * 100 / total); percent < now;)
            report.SetPercent(++percent);
        if (report.StopRequested && report.StopRequested()) throw TStopped{};
    };
    report.ShowGauge(true);
    const auto fail = [&](TConversionOutcome outcome, const std::string& message, const std::string& cause = {}) {
        report.SetPercent(0);
        report.ShowGauge(false);
        if (outcome == TConversionOutcome::Stopped) return outcome;
        if (!cause.empty() && report.ShowCause) report.ShowCause(cause);
        report.ShowMessage(message);
        return outcome;
    };
    TConversionOutcome writing = TConversionOutcome::Converted;
    TCrewOutcome crew = TCrewOutcome::NotComposed;
    try {
        if (table.IsWorkbook()) {
            crew = WriteWorkbooks(writer, *books, count.Tables, writing,
                                  [&](std::uint64_t rows) { advance(rows, count.Rows); });
        } else {
            crew = RunCrew(
                composer,
                [&](const char* bytes, std::size_t length) {
                    writing = writer.Write(bytes, length);
                    return writing == TConversionOutcome::Converted;
                },
                [&](std::uint64_t pieces) { advance(composer.RecordsIn(pieces), kept); });
        }
    } catch (const TStopped&) {
        return fail(TConversionOutcome::Stopped, {});
    }
    if (crew == TCrewOutcome::NotComposed) {
        const TRecordingPart* unread = composer.UnreadPart();
        return fail(TConversionOutcome::HistoryUnreadable,
                    HistoryFileMessage(unread != nullptr ? unread->Path : historyPaths.front(), HistoryCutShortCause()));
    }
    if (crew == TCrewOutcome::NotWritten) return fail(writing, writer.FailureMessage(), writer.FailureCause());
    if (const std::string changed = whyChanged(); !changed.empty())
        return fail(TConversionOutcome::HistoryUnreadable, changed);
    if (const TConversionOutcome finished = writer.Finish(); finished != TConversionOutcome::Converted)
        return fail(finished, writer.FailureMessage(), writer.FailureCause());
    report.SetPercent(0);
    report.ShowGauge(false);
    report.ShowMessage(writer.Done());
    return TConversionOutcome::Converted;
}

std::variant<TShapedCount, THisFault> CountShapedTables(const std::string& historyPath, const TTableShape& shape) {
    auto read = ReadHisFile(historyPath);
    if (const auto* fault = std::get_if<THisFault>(&read)) return *fault;
    try {
        TShapedCount count = CountShapedRows(std::get<THisData>(read), shape);
        if (!count.Fault.empty()) return THisFault{count.Fault};
        return count;
    } catch (const EConvertError& error) {
        return THisFault{error.what()};
    }
}

}  // namespace conversion
