// What the command line says of the tables a conversion writes: the notes
// printed before it, and what --info says the options would write.
#pragma once

#include "RunPlan.h"
#include "TableConversion.h"
#include "TableShape.h"

#include <cstdio>
#include <string>

namespace cli {

// The notes printed on `notes` before the run writes `table` (or its
// parts): the options choose no records, a table (not a workbook) longer
// than spreadsheets show.
void PrintNotes(const conversion::TPlannedTable& table, const conversion::TTableShape& shape, std::FILE* notes);

// "  writes: N records ..." for `count` as the options make it.
void PrintWrites(const conversion::TTableCount& count, const conversion::TTableShape& shape, std::FILE* out);

// "  writes: N records ..." for the options; false (with the message on
// `err`) when the file cannot be read or lacks a chosen channel.
bool PrintWritesInfo(const std::string& path, const conversion::TTableShape& shape, std::FILE* out, std::FILE* err);

}  // namespace cli
