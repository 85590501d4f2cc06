#include "TerminalReport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Columns the line takes: the bar and the names here are ASCII or Chinese.
int ColumnsOf(const std::string& line) {
    int columns = 0;
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        const bool chinese = lead >= 0xE0;
        i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        columns += chinese ? 2 : 1;
    }
    return columns;
}

}  // namespace

TEST(TerminalReport, ProgressLineFitsTheTerminal) {
    const std::string bar = "[####################....................]  50% ";
    const std::string path = "/data/2004/october/run.HIS";  // 26 columns
    struct Row {
        const char* Label;
        int Columns;
        std::string Line;
    } const rows[] = {
        {"run.HIS", 80, bar + "run.HIS"},
        {"run.HIS", 0, bar + "run.HIS"},  // width unknown
        {path.c_str(), 48 + 27, bar + path},
        {path.c_str(), 48 + 26, bar + "...a/2004/october/run.HIS"},
        // The bar gives way to 20 columns of the name, down to 10 marks.
        {path.c_str(), 60, "[###############................]  50% ...4/october/run.HIS"},
        {"run.HIS", 40, "[############............]  50% run.HIS"},
        {path.c_str(), 30, " 50% .../2004/october/run.HIS"},
        {path.c_str(), 20, " 50% ...ber/run.HIS"},
        {"run.HIS", 6, " 50%"},
        // Chinese characters take two columns each.
        {"資料/十月.HIS", 59, "[##################...................]  50% 資料/十月.HIS"},
        {"資料/十月.HIS", 17, " 50% ...十月.HIS"},
        {"資料/十月.HIS", 16, " 50% ...月.HIS"},
        // Each byte that is not UTF-8 shows as a replacement character of its
        // own: four columns here, not one wide character.
        {"\xF8\x88\x80\x80.HIS", 14, " 50% \xF8\x88\x80\x80.HIS"},
        {"\xF8\x88\x80\x80.HIS", 12, " 50% ...HIS"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(cli::ProgressLine(50, row.Label, row.Columns), row.Line) << row.Label << " in " << row.Columns;
}

TEST(TerminalReport, ProgressLineNeverTakesTheLastColumn) {
    const std::string path = "/home/user/recordings/二〇〇四年十月/boiler house/line 3/run 1.HIS";
    for (int columns = 1; columns <= 120; ++columns)
        for (int percent : {0, 7, 100}) {
            const std::string line = cli::ProgressLine(percent, path, columns);
            EXPECT_LT(ColumnsOf(line), std::max(columns, 5)) << columns << ": " << line;
        }
}
