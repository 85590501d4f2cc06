/*
 * Tells the user what tables a conversion writes, going by the rows, tables and largest table in a
 * TShapedCount. For a run, ShapedRunner passes on a report extended by NotedReport, whose
 * CheckTables step prints the notes once the count is known. For --info, PrintShapedInfo gets the
 * count from CountShapedTables and PrintWrites words it. ShapedRunner and NotedReport both keep a
 * reference to the shape, so it must outlive what they return.
 */
#include "ShapeReport.h"

#include "Console.h"
#include "DateTime.h"
#include "HisFile.h"
#include "InfoStatistics.h"
#include "Messages.h"
#include "Notes.h"
#include "ShapedConversion.h"
#include "TableGuard.h"
#include "host/Host.h"
#include "host/Translation.h"

#include <variant>

namespace cli {

using namespace conversion;

namespace {

std::string Records(std::uint64_t count) { return TrN("%s record", "%s records", count, GroupedDigits(count)); }

}  // namespace

void PrintNotes(const std::string& history, const std::string& table, const TTableShape& shape,
                const TShapedCount& count, std::FILE* notes) {
    // The notes name the tables written: the table, or its parts.
    const bool split = shape.SplitRows > 0;
    const std::string first = split ? TablePartPath(table, 1) : table;
    // A plain shape gets no such note, as no option then chose among the records.
    if (count.Rows == 0 && !shape.IsPlain()) {
        const std::string note = NoteLine(Tr("no records of <%s> are chosen; <%s> gets none", history, first));
        Print(notes, "%s\n", note.c_str());
    }
    // A workbook puts the rows past a sheet's on further sheets.
    if (count.LargestTable <= SpreadsheetRows || shape.Format == TTableFormat::Xlsx) return;
    // Every part but the last has SplitRows records.
    const std::uint64_t last = count.Rows - (count.Tables - 1) * shape.SplitRows;
    // Past the return above, the full parts are too long, so only the last one needs a look. With
    // 250 records split by 100 into 3 tables, `last` is 50; were the sheet limit 60, longParts
    // would be 2 and the warning would name parts 1 to 2. An unsplit table counts as one.
    const std::uint64_t longParts = split ? count.Tables - 1 + (last > SpreadsheetRows ? 1 : 0) : 1;
    const std::string records = Records(count.LargestTable), lastLong = TablePartPath(table, longParts);
    // The order of the tests matters: the last two are reached only when every part is too long.
    // An exact number is then given if the last part is full, and "up to" if it has fewer records.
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


TRunner ShapedRunner(const TTableShape& shape) {
    return [&shape](const std::string& history, const std::string& table, const TConversionReport& report) {
        // The run reads the history file once and tells what it will write
        // before it writes anything; when the file cannot be read or
        // converted, the run says why.
        return RunShapedConversion(history, table, shape, NotedReport(report, history, table, shape));
    };
}

TConversionReport NotedReport(const TConversionReport& report, const std::string& history, const std::string& table,
                              const TTableShape& shape) {
    TConversionReport noted = report;
    // Replaces a CheckTables that `report` already had; its other operations stay. The two paths
    // are copied, the shape is not.
    noted.CheckTables = [history, table, &shape](const TShapedCount& count) -> TDone {
        // Comes before the notes, so that a refused run prints none.
        if (shape.SplitRows > 0)
            if (TDone parts = PartsMayBeReplaced(history, table, count.Tables); !parts) return parts;
        PrintNotes(history, table, shape, count, stderr);
        return {};
    };
    return noted;
}

bool PrintShapedInfo(const std::string& path, const TTableShape& shape, std::FILE* out, std::FILE* err) {
    const auto counted = CountShapedTables(path, shape);
    if (!counted) {
        Print(err, "%s\n", HistoryFileMessage(path, counted.Fault().Cause).c_str());
        return false;
    }
    PrintWrites(*counted, shape, out);
    return true;
}

void PrintWrites(const TShapedCount& count, const TTableShape& shape, std::FILE* out) {
    const std::string records = Records(count.Rows);
    // The plural form follows the number of tables, while `records` brings its own.
    const std::string writes = count.Tables > 1 ? TrN("%s in %s table of at most %s with these options",
                                                      "%s in %s tables of at most %s with these options", count.Tables,
                                                      records, GroupedDigits(count.Tables), GroupedDigits(shape.SplitRows))
                                                : Tr("%s with these options", records);
    Print(out, "%s", InfoLine(TInfoLabel::Writes, writes).c_str());
}

}  // namespace cli
