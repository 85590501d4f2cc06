// The one skeleton of every conversion, in two halves. The first belongs to
// a run of one history file: it checks the table's path and creates its
// temporary file, then reads the history file and plans the rows. The
// second, every run's: it writes the head, drives the gauge while the rows
// are composed and written, stops when asked, finishes the tables and puts
// them in place. What composes the rows is the caller's (the plain table's
// own composer, the shaped one, the workbooks), so that a program that
// writes plain tables only links none of the others.
#pragma once

#include "ComposingCrew.h"
#include "Conversion.h"
#include "HisFile.h"
#include "PartWriter.h"
#include "TableConversion.h"
#include "RowPlan.h"
#include "TableLayout.h"
#include "TableShape.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace conversion {

// Told how many of the kept records (of a workbook: its rows) are written;
// false when the run is to stop there.
using TRowsReached = std::function<bool(std::uint64_t done)>;

// Composes the rows and writes them through `writer`. NotWritten, with
// `notWritten` saying how the run ends, when a write failed.
using TComposeRows =
    std::function<TCrewOutcome(TPartWriter& writer, std::optional<TFault>& notWritten, const TRowsReached& reach)>;

// What the rows of a run of one history file are made from, once it is
// read and its rows are planned.
struct TRunRows {
    const THisData& Data;
    double Start;  // date-time values: record k is at Start + k × Step
    double Step;
    const TRowPlan& Plan;
    const TTableLayout& Table;
    const TTableCount& Count;
};
using TComposeFileRows = std::function<TCrewOutcome(const TRunRows& rows, TPartWriter& writer,
                                                    std::optional<TFault>& notWritten, const TRowsReached& reach)>;

// The plain table's rows, by its own composer (RecordComposer.h).
TCrewOutcome ComposePlainRows(const TRunRows& rows, TPartWriter& writer, std::optional<TFault>& notWritten,
                              const TRowsReached& reach);

// RunCrew's write of a crew's pieces through `writer`, which keeps how the
// run ends when one cannot be written.
TPieceWrite WriteThrough(TPartWriter& writer, std::optional<TFault>& notWritten);

// The rows and tables of `count`, from the rows `plan` makes.
void CountTables(const TRowPlan& plan, const TTableShape& shape, TTableCount& count);

// Converts `historyPath` into the tables of `shape` at `tablePath`, as
// ConvertRecording says, its rows made by `compose`.
TTableEnd RunTables(const std::string& historyPath, const std::string& tablePath, const TTableShape& shape,
                    const TConversionReport& report, const TComposeFileRows& compose);

// The second half: `writer` opened here unless its run opened it, then the
// tables of `count` (the rows of `kept` records, as `table` writes them)
// composed by `compose`. `whyCutShort` gives the fault when the rows could
// not all be read, `whyChanged` (asked once all are composed) the one when
// a history file changed meanwhile, or nothing.
TTableEnd WriteTables(TPartWriter& writer, const TTableLayout& table, const TTableCount& count, std::uint64_t kept,
                      const TConversionReport& report, const TComposeRows& compose,
                      const std::function<TFault()>& whyCutShort,
                      const std::function<std::optional<TFault>()>& whyChanged);

}  // namespace conversion
