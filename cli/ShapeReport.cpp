#include "ShapeReport.h"

#include "Console.h"
#include "DateTime.h"
#include "HisFile.h"
#include "Messages.h"
#include "ShapedConversion.h"
#include "TableGuard.h"
#include "host/Host.h"

#include <variant>

namespace cli {

using namespace conversion;

namespace {

std::string Records(std::uint64_t count) { return GroupedDigits(count) + (count == 1 ? " record" : " records"); }

}  // namespace

void PrintNotes(const std::string& history, const std::string& table, const TTableShape& shape,
                const TShapedCount& count, std::FILE* notes) {
    // The notes name the tables written: the table, or its parts.
    const bool split = shape.SplitRows > 0;
    const std::string first = split ? TablePartPath(table, 1) : table;
    if (count.Rows == 0 && !shape.IsPlain())
        Print(notes, "his2dbf: note: no records of <%s> are chosen; <%s> gets none\n", history.c_str(),
                     first.c_str());
    // A workbook puts the rows past a sheet's on further sheets.
    if (count.LargestTable <= SpreadsheetRows || shape.Format == TTableFormat::Xlsx) return;
    // Every part but the last has SplitRows records.
    const std::uint64_t last = count.Rows - (count.Tables - 1) * shape.SplitRows;
    const std::uint64_t longParts = split ? count.Tables - 1 + (last > SpreadsheetRows ? 1 : 0) : 1;
    const std::string tables =
        longParts == 1 ? "the table <" + first + "> gets " + Records(count.LargestTable)
                       : "the tables <" + first + "> to <" + TablePartPath(table, longParts) + "> get " +
                             (longParts < count.Tables || last == shape.SplitRows ? "" : "up to ") +
                             Records(count.LargestTable) + (longParts < count.Tables ? " each" : "");
    Print(notes,
                 "his2dbf: warning: %s; spreadsheets show only the first %s rows "
                 "(--every or --split-rows make smaller tables)\n",
                 tables.c_str(), GroupedDigits(SpreadsheetRows).c_str());
}


TRunner ShapedRunner(const TTableShape& shape) {
    return [&shape](const std::string& history, const std::string& table, const TConversionReport& report) {
        // When the file cannot be read or converted, the conversion says why.
        const auto counted = CountShapedTables(history, shape);
        if (const auto* count = std::get_if<TShapedCount>(&counted)) {
            if (const std::string part = shape.SplitRows == 0 ? std::string() : PartInTheWay(history, table, count->Tables);
                !part.empty()) {
                report.ShowMessage(part);
                return TConversionOutcome::OutputFailed;
            }
            PrintNotes(history, table, shape, *count, stderr);
        }
        return shape.IsPlain() ? RunConversion(history, table, report)
                               : RunShapedConversion(history, table, shape, report);
    };
}

bool PrintShapedInfo(const std::string& path, const TTableShape& shape, std::FILE* out, std::FILE* err) {
    const auto counted = CountShapedTables(path, shape);
    if (const auto* fault = std::get_if<THisFault>(&counted)) {
        Print(err, "%s\n", HistoryFileMessage(path, fault->Detail).c_str());
        return false;
    }
    PrintWrites(std::get<TShapedCount>(counted), shape, out);
    return true;
}

void PrintWrites(const TShapedCount& count, const TTableShape& shape, std::FILE* out) {
    Print(out, "  writes:     %s", Records(count.Rows).c_str());
    if (count.Tables > 1) Print(out, " in %s tables of at most %s", GroupedDigits(count.Tables).c_str(), GroupedDigits(shape.SplitRows).c_str());
    Print(out, " with these options\n");
}

}  // namespace cli
