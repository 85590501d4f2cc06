/*
 * Puts into words how many records and tables a shape produces. PrintNotes works from a planned
 * table and may print a note that it gets no records or a warning that it is too long for
 * spreadsheets. PrintWritesInfo starts from a history file instead: it counts the rows and passes
 * the count to PrintWrites, which formats the line for --info.
 */
#include "ShapeReport.h"

#include "Console.h"
#include "DateTime.h"
#include "HisFile.h"
#include "InfoStatistics.h"
#include "Messages.h"
#include "Notes.h"
#include "TableConversion.h"
#include "host/Host.h"
#include "base/Translation.h"

#include <variant>

namespace cli {

using namespace conversion;

namespace {

// The count goes in twice: as a number it picks the singular or plural wording, as grouped digits
// it fills the %s.
std::string Records(std::uint64_t count) { return TrN("%s record", "%s records", count, GroupedDigits(count)); }

}  // namespace

void PrintNotes(const TPlannedTable& table, const TTableShape& shape, std::FILE* notes) {
    // The notes name the tables written: the table, or its parts.
    const bool split = shape.SplitRows > 0;
    const std::string first = table.FirstTable(shape);
    switch (table.NoRecords()) {
    case TPlannedTable::TNoRecords::NoneRecorded:
        Print(notes, "%s\n", NoteLine(Tr("<%s> holds no records; <%s> gets none", table.History(), first)).c_str());
        break;
    case TPlannedTable::TNoRecords::NoneChosen:
        Print(notes, "%s\n", NoteLine(Tr("no records of <%s> are chosen; <%s> gets none", table.History(), first)).c_str());
        break;
    case TPlannedTable::TNoRecords::Some:
        break;
    }
    if (!table.LongerThanSpreadsheets(shape)) return;
    const TTableCount& count = *table.Count;
    // Every part but the last has SplitRows records.
    const std::uint64_t last = count.Rows - (count.Tables - 1) * shape.SplitRows;
    // All parts but the last are equally long, so when the warning applies they are all too long
    // and only the last needs a test. Were the limit 80, 250 records split by 100 would leave 50
    // for the last part and give 2 long ones; 290 would leave 90 and give 3.
    const std::uint64_t longParts = split ? count.Tables - 1 + (last > SpreadsheetRows ? 1 : 0) : 1;
    // lastLong is used only when longParts is above 1, so an unsplit table is never shown under a
    // part's name. "each" is for long parts that leave out the last; "up to" is for a last part
    // that is too long yet shorter than the others.
    const std::string records = Records(count.LargestTable), lastLong = TablePartPath(table.Table, longParts);
    const std::string tables =
        longParts == 1             ? Tr("the table <%s> gets %s", first, records)
        : longParts < count.Tables ? Tr("the tables <%s> to <%s> get %s each", first, lastLong, records)
        : last == shape.SplitRows  ? Tr("the tables <%s> to <%s> get %s", first, lastLong, records)
                                   : Tr("the tables <%s> to <%s> get up to %s", first, lastLong, records);
    // TRANSLATORS: which tables get how many records, then the most rows a
    // spreadsheet shows.
    const std::string warning =
        WarningLine(Tr("%s; spreadsheets show only the first %s rows (--every or --split-rows make smaller tables)",
                       tables, GroupedDigits(SpreadsheetRows)));
    Print(notes, "%s\n", warning.c_str());
}

bool PrintWritesInfo(const std::string& path, const TTableShape& shape, std::FILE* out, std::FILE* err) {
    const auto counted = CountRowsOf(path, shape);
    if (!counted) {
        Print(err, "%s\n", HistoryFileMessage(path, counted.Fault().Cause).c_str());
        return false;
    }
    PrintWrites(*counted, shape, out);
    return true;
}

void PrintWrites(const TTableCount& count, const TTableShape& shape, std::FILE* out) {
    // The size shown is the limit asked for, not a count: 250 records split by 100 read as 3
    // tables of at most 100. A single table is reported without the limit, even when --split-rows
    // was given.
    const std::string records = Records(count.Rows);
    const std::string writes = count.Tables > 1 ? TrN("%s in %s table of at most %s with these options",
                                                      "%s in %s tables of at most %s with these options", count.Tables,
                                                      records, GroupedDigits(count.Tables), GroupedDigits(shape.SplitRows))
                                                : Tr("%s with these options", records);
    Print(out, "%s", InfoLine(TInfoLabel::Writes, writes).c_str());
}

}  // namespace cli
