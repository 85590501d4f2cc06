#include "ShapeReport.h"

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

// 1100000 as "1,100,000".
std::string Grouped(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string Records(std::uint64_t count) { return Grouped(count) + (count == 1 ? " record" : " records"); }

// What the conversion will write, or why the history file cannot be read
// or converted.
std::variant<TShapedCount, THisFault> CountOf(const std::string& history, const TTableShape& shape) {
    auto read = ReadHisFile(history);
    if (const auto* fault = std::get_if<THisFault>(&read)) return *fault;
    try {
        TShapedCount count = CountShapedRows(std::get<THisData>(read), shape);
        if (!count.Fault.empty()) return THisFault{count.Fault};
        return count;
    } catch (const EConvertError& error) {
        return THisFault{error.what()};
    }
}

void PrintNotes(const std::string& history, const std::string& table, const TTableShape& shape,
                const TShapedCount& count, std::FILE* notes) {
    if (count.Rows == 0 && !shape.IsPlain())
        std::fprintf(notes, "his2dbf: note: no records of <%s> are chosen; <%s> gets none\n", history.c_str(),
                     table.c_str());
    if (count.LargestTable > SpreadsheetRows)
        std::fprintf(notes,
                     "his2dbf: warning: %s <%s> gets %s; spreadsheets show only the first %s rows "
                     "(--every or --split-rows make smaller tables)\n",
                     count.Tables > 1 ? "a part of" : "the table", table.c_str(), Records(count.LargestTable).c_str(),
                     Grouped(SpreadsheetRows).c_str());
}

// The first part of a split table that is there and is not a table, or
// empty (ConvertOne has looked at the table's own name).
std::string PartInTheWay(const std::string& history, const std::string& table, const TTableShape& shape,
                         const TShapedCount& count) {
    if (shape.SplitRows == 0) return {};
    for (std::uint64_t part = 1; part <= count.Tables; ++part) {
        const std::string path = TablePartPath(table, part);
        if (!MayBeReplacedByTable(path) && !host::IsSameFile(history, path)) return path;
    }
    return {};
}

}  // namespace


TRunner ShapedRunner(const TTableShape& shape) {
    return [&shape](const std::string& history, const std::string& table, const TConversionReport& report) {
        // When the file cannot be read or converted, the conversion says why.
        const auto counted = CountOf(history, shape);
        if (const auto* count = std::get_if<TShapedCount>(&counted)) {
            if (const std::string part = PartInTheWay(history, table, shape, *count); !part.empty()) {
                report.ShowMessage(NotATableMessage(part));
                return TConversionOutcome::OutputFailed;
            }
            PrintNotes(history, table, shape, *count, stderr);
        }
        return shape.IsPlain() ? RunConversion(history, table, report)
                               : RunShapedConversion(history, table, shape, report);
    };
}

bool PrintShapedInfo(const std::string& path, const TTableShape& shape, std::FILE* out, std::FILE* err) {
    const auto counted = CountOf(path, shape);
    if (const auto* fault = std::get_if<THisFault>(&counted)) {
        std::fprintf(err, "%s\n", HistoryFileMessage(path, fault->Detail).c_str());
        return false;
    }
    const TShapedCount& count = std::get<TShapedCount>(counted);
    std::fprintf(out, "  writes:     %s", Records(count.Rows).c_str());
    if (count.Tables > 1) std::fprintf(out, " in %s tables of at most %s", Grouped(count.Tables).c_str(), Grouped(shape.SplitRows).c_str());
    std::fprintf(out, " with these options\n");
    return true;
}

}  // namespace cli
