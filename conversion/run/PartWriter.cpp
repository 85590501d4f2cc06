/*
 * Cuts a stream of composed rows into one or more tables, each written to a temporary file, and
 * puts them in place together at the end. Calls go Open, Begin, then either Write for pieces or
 * BeginWhole and EndWhole for whole parts, then End and PutInPlace. Part counts the tables already
 * ended, and an empty Output means that the next one is not yet begun, which BeginWhole mends when
 * bytes are due. Failures leave through Failed, which discards the temporary files before the
 * fault is returned.
 */
#include "PartWriter.h"

#include "Messages.h"

#include <algorithm>
#include <cstring>

namespace conversion {

TDone TPartWriter::Open() {
    // A second call does nothing, so the first temporary file is not created twice.
    if (!Targets.empty()) return {};
    // Symbolic links stay: the tables take the places of the files they
    // point to, and their temporary files go beside the first.
    const std::string first = PathOf(0);
    if (const TDone clear = TargetIsNotTheTemporaryFile(first); !clear)
        return Failed(clear.Fault().As(TFaultKind::OutputFailed, first));
    Targets.push_back(host::TargetOf(first));
    Folder = host::FolderOf(Targets.front());
    // This needs Folder, and comes before Create so that a history file bearing a temporary file's
    // name is refused before that file is made.
    if (TDone kept = HistoriesAreKept(); !kept) return kept;
    return Create();
}

TDone TPartWriter::Begin(const TTableLayout& table, const TTableCount& count) {
    Table = &table;
    Count = &count;
    if (count.Tables > 1) {
        // Part 0 was checked by Open; how many follow is known only now that the rows are counted.
        for (std::uint64_t part = 1; part < count.Tables; ++part) {
            if (const TDone clear = TargetIsNotTheTemporaryFile(PathOf(part)); !clear)
                return Failed(clear.Fault().As(TFaultKind::OutputFailed, PathOf(part)));
            Targets.push_back(host::TargetOf(PathOf(part)));
        }
        // Targets has grown, so the histories are compared with the new paths too.
        if (TDone kept = HistoriesAreKept(); !kept) return kept;
    }
    return Head();
}

TDone TPartWriter::HistoriesAreKept() {
    for (const std::string& history : HistoryPaths)
        if (const TDone kept = HistoryIsKept(history, Targets, Folder); !kept)
            return Failed(kept.Fault().As(TFaultKind::HistoryUnreadable, history));
    return {};
}

TDone TPartWriter::Write(const char* data, std::size_t bytes) {
    while (bytes > 0) {
        if (TDone begun = BeginWhole(); !begun) return begun;
        // Set here because RowsWithin leaves it alone for an unsplit CSV table, whose rows are not
        // counted.
        std::uint64_t rows = 0;
        // With parts of 100 rows and 60 written, a piece of 80 rows gives 40 to this part and ends
        // it; the next turn of the loop begins the next part and writes the other 40.
        const std::size_t taken = RowsWithin(data, bytes, RowsOf(Part) - RowsWritten, rows);
        if (!Output->Write(data, taken)) return WriteFailed();
        RowsWritten += rows;
        data += taken, bytes -= taken;
        // The last part stays open even when it is full, and End closes it.
        if (RowsWritten == RowsOf(Part) && Part + 1 < Count->Tables)
            if (TDone ended = EndPart(); !ended) return ended;
    }
    return {};
}

TDone TPartWriter::BeginWhole() {
    if (Output) return {};
    if (TDone created = Create(); !created) return created;
    return Head();
}

TDone TPartWriter::End() {
    // Whole parts are each ended by EndWhole, so after the last of them nothing is left to end.
    if (Part == Count->Tables) return {};
    if (TDone begun = BeginWhole(); !begun) return begun;
    return EndPart();
}

TDone TPartWriter::PutInPlace() {
    // What the message needs from Temporaries is read before Failed discards them.
    if (const TDone placed = Temporaries.PutInPlace(Targets, Report.MayReplace); !placed) {
        const std::string path = PathOf(Temporaries.Refused());
        std::string cause = PlacementCause(path, placed.Fault().Cause, Temporaries.Kept() ? Temporaries.KeptPath() : "");
        if (Split()) {
            const std::size_t placedParts = Temporaries.Placed();
            // The placed parts are counted from the end: with 5 tables and 2 placed, the range
            // runs from PathOf(3) to PathOf(4), the fourth and fifth parts.
            cause = CauseThen(cause, placedParts == 0 ? PartsLeftCause()
                                                      : PartsMixedCause(PathOf(Count->Tables - placedParts),
                                                                        PathOf(Count->Tables - 1)));
        }
        return Failed(TFault(TFaultKind::OutputFailed, path, cause));
    }
    for (std::uint64_t part = 0; part < Count->Tables; ++part)
        Messages.append(part > 0 ? "\n" : "").append(ConvertedMessage(PathOf(part)));
    // Older parts go only once the new tables are all in place, so a failed run leaves them alone.
    RemoveOlderParts();
    return {};
}

std::uint64_t TPartWriter::RowsOf(std::uint64_t part) const {
    if (Shape.SplitRows == 0) return Count->Rows;
    // The last part takes what is left: 250 rows split by 100 give 100, 100 and 50.
    return std::min<std::uint64_t>(Shape.SplitRows, Count->Rows - part * Shape.SplitRows);
}

// The bytes of the first rows of `data` (`bytes` of whole rows), at most
// `room` of them; `rows` is set to their number. CSV rows are counted only
// where a table is split.
std::size_t TPartWriter::RowsWithin(const char* data, std::size_t bytes, std::uint64_t room,
                                    std::uint64_t& rows) const {
    if (!Table->IsCsv()) {
        // These rows have a fixed size, so the cut is computed: 4000 bytes of 40-byte rows with
        // room for 60 give 60 rows and 2400 bytes.
        rows = std::min<std::uint64_t>(bytes / Table->MaxRowBytes(), room);
        return static_cast<std::size_t>(rows) * Table->MaxRowBytes();
    }
    if (!Split()) return bytes;
    const char* at = data;
    const char* const end = data + bytes;
    // Each row must end in a newline and hold no other, since a newline is what counts as a row
    // here.
    for (rows = 0; rows < room && at != end; ++rows)
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))) + 1;
    return static_cast<std::size_t>(at - data);
}

TDone TPartWriter::Create() {
    if (const TDone created = CreateTemporaryFile(Temporaries, Folder, Report); !created) {
        if (Temporaries.GaveUp()) return Failed(TFault::Stop());  // while waiting for another run
        const std::string cause =
            TemporaryCause(TStep::Creating, Temporaries.Where(), Temporaries.IsUnnamed(), created.Fault().Cause);
        return Failed(TFault(TFaultKind::TemporaryNotCreated, {}, Part > 0 ? CauseThen(cause, PartsLeftCause()) : cause));
    }
    Output = std::make_unique<TTableOutput>(Temporaries.File());
    return {};
}

TDone TPartWriter::Head() {
    const std::vector<unsigned char> head = Table->Head(static_cast<std::uint32_t>(RowsOf(Part)));
    if (!Output->Write(head.data(), head.size())) return WriteFailed();
    // The count is per part, so it starts again with each head.
    RowsWritten = 0;
    return {};
}

// Ends the part being written; it waits in its temporary file.
TDone TPartWriter::EndPart() {
    const std::vector<unsigned char> end = Table->End();
    if (!Output->Write(end.data(), end.size())) return WriteFailed();
    if (const TDone finished = Output->Finish(); !finished) return WriteFailed(finished.Fault());
    Output.reset();
    // Part moves on only after Finish succeeds, so that a failure up to there names the part it
    // happened in.
    ++Part;
    return {};
}

// The parts of an earlier, longer split beyond the new ones: each that may
// be replaced by a table goes, and a note names them.
void TPartWriter::RemoveOlderParts() {
    if (!Split() || !Report.MayReplace) return;
    std::vector<std::string> older;
    // Part paths count from 1, so after 3 new tables the search starts at part 4. It stops at the
    // first path that names nothing; parts beyond such a gap are left.
    for (std::uint64_t part = Count->Tables + 1; !host::NamesNothing(TablePartPath(TablePath, part)); ++part)
        older.push_back(TablePartPath(TablePath, part));
    const std::vector<std::string> removed = Temporaries.RemoveReplaceable(older, Report.MayReplace);
    if (!removed.empty() && Report.ShowNote) Report.ShowNote(OlderPartsRemovedNote(removed));
}

TFault TPartWriter::WriteFailed() {
    // Finish returns the failure that stopped the writes.
    const TDone finished = Output->Finish();
    return WriteFailed(finished.Fault());
}

TFault TPartWriter::WriteFailed(const TFault& fault) {
    const std::string cause = TemporaryCause(fault.Step, Temporaries.Where(), Temporaries.IsUnnamed(), fault.Cause);
    return Failed(TFault(TFaultKind::OutputFailed, PathOf(Part), Split() ? CauseThen(cause, PartsLeftCause()) : cause));
}

TFault TPartWriter::Failed(TFault fault) {
    Temporaries.Discard();
    return fault;
}

}  // namespace conversion
