// What the command line says of the tables a conversion writes: the notes
// printed before it, and what --info says the options would write.
#pragma once

#include "Batch.h"
#include "ShapedConversion.h"
#include "TableShape.h"

#include <cstdio>
#include <string>

namespace cli {

// The conversion his2dbf runs for the shape: the plain one, or the shaped
// one. Before it, notes on standard error that the options choose no
// records or that a table (not a workbook) is longer than spreadsheets
// show; and a part of a split table that is there and is not a table fails
// the run, as the table itself would.
TRunner ShapedRunner(const conversion::TTableShape& shape);

// `report` that, once the run has read the recording, refuses a part of a
// split table that is there and is not a table, and prints the notes
// (PrintNotes) of what the run will write into `table`.
conversion::TConversionReport NotedReport(const conversion::TConversionReport& report, const std::string& history,
                                          const std::string& table, const conversion::TTableShape& shape);

// The notes printed on `notes` before a run that writes `count` into
// `table` (or its parts), of the records of `history`.
void PrintNotes(const std::string& history, const std::string& table, const conversion::TTableShape& shape,
                const conversion::TShapedCount& count, std::FILE* notes);

// "  writes: N records ..." for `count` as the options make it.
void PrintWrites(const conversion::TShapedCount& count, const conversion::TTableShape& shape, std::FILE* out);

// "  writes: N records ..." for the options; false (with the message on
// `err`) when the file cannot be read or lacks a chosen channel.
bool PrintShapedInfo(const std::string& path, const conversion::TTableShape& shape, std::FILE* out, std::FILE* err);

}  // namespace cli
