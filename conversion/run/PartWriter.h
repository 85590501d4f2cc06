// The tables of one run while they are written: the table, or the parts of
// a split table, each into a temporary file of its own in the folder of the
// first, put in place together once all are written. A split table is one
// result, which a stop or a failure before then leaves as it was. A piece
// of rows that crosses from one part into the next is cut between two rows.
#pragma once

#include "Conversion.h"
#include "TableConversion.h"
#include "TableLayout.h"
#include "TableOutput.h"
#include "base/Fault.h"
#include "host/Host.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace conversion {

class TPartWriter {
public:
    // None of the tables may take the place of one of `historyPaths`.
    TPartWriter(const std::vector<std::string>& historyPaths, const std::string& tablePath, const TTableShape& shape,
                const TConversionReport& report)
        : HistoryPaths(historyPaths), TablePath(tablePath), Shape(shape), Report(report) {}

    // The first table's path is checked and its temporary file created; a
    // run of one file does so before it reads it, so that a table that
    // cannot be written there fails the run before anything is read. Once
    // opened, the writer stays open.
    TDone Open();
    // Once the rows are counted: the further parts' paths are checked and
    // the first table's head written. Both must outlive the writer.
    TDone Begin(const TTableLayout& table, const TTableCount& count);
    // Writes the rows of a composed piece.
    TDone Write(const char* data, std::size_t bytes);
    // A table written a whole part at a time (a workbook): begins the next
    // part, whose bytes then go to Sink().
    TDone BeginWhole();
    TByteSink& Sink() { return *Output; }
    std::uint64_t PartRows() const { return RowsOf(Part); }
    // Ends the part; `written` is false when its bytes could not all be
    // written to Sink().
    TDone EndWhole(bool written) { return written ? EndPart() : WriteFailed(); }
    // Ends the last table, unless it is ended, and forces it onto the disk.
    TDone End();
    // Puts the tables in place together, then removes the parts of an
    // earlier, longer split beyond them (report.MayReplace).
    TDone PutInPlace();
    // What a run that put its tables in place shows: a line for each.
    const std::string& Done() const { return Messages; }
    // Removes the tables written so far.
    void Discard() { Temporaries.Discard(); }

private:
    bool Split() const { return Shape.SplitRows > 0; }
    std::string PathOf(std::uint64_t part) const { return Split() ? TablePartPath(TablePath, part + 1) : TablePath; }
    std::uint64_t RowsOf(std::uint64_t part) const;
    std::size_t RowsWithin(const char* data, std::size_t bytes, std::uint64_t room, std::uint64_t& rows) const;

    // None of the history files is one of the targets or temporary files.
    TDone HistoriesAreKept();
    TDone Create();
    TDone Head();
    TDone EndPart();
    void RemoveOlderParts();
    // Ends the run on a failed write: the part's first failure, with its step.
    TFault WriteFailed();
    TFault WriteFailed(const TFault& fault);
    // Ends the run with `fault`: the tables that are not placed go (a
    // refused single table is kept where the temporary tables say).
    TFault Failed(TFault fault);

    const std::vector<std::string>& HistoryPaths;
    const std::string& TablePath;
    const TTableShape& Shape;
    const TConversionReport& Report;
    const TTableLayout* Table = nullptr;
    const TTableCount* Count = nullptr;
    std::vector<std::string> Targets;  // the files the tables take the places of
    std::string Folder;                // where their temporary files are
    host::TTemporaryFiles Temporaries;
    std::unique_ptr<TTableOutput> Output;  // the table being written
    std::uint64_t Part = 0;
    std::uint64_t RowsWritten = 0;
    std::string Messages;
};

}  // namespace conversion
