// A sheet's rows as SpreadsheetML: the cells of a row, each with its
// reference, the serial dates they carry, and the most bytes a row takes.
#include "DateTime.h"
#include "TimeText.h"
#include "ValueText.h"
#include "WorkbookRows.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

using namespace conversion;

namespace {

// The value texts of a row, each padded to 12 characters as the table has
// them; "" is a value the table leaves empty.
std::string Texts(const std::vector<std::string>& values) {
    std::string texts;
    for (const std::string& value : values) texts += std::string(ValueTextLength - value.size(), ' ') + value;
    return texts;
}

std::string Row(TSheetRowWriter& writer, std::int64_t ms, const std::vector<std::string>& values) {
    const std::string texts = Texts(values);
    std::string out(TSheetRowWriter::MaxRowBytes(values.size()), '\0');
    out.resize(static_cast<std::size_t>(writer.Write(ms, texts.data(), out.data()) - out.data()));
    return out;
}

// 2024-03-18 08:00:00 in milliseconds since 1899-12-30.
constexpr std::int64_t March18 = 45369LL * MsPerDay + 8 * 3'600'000LL;

}  // namespace

TEST(WorkbookRows, ARowIsItsTimeAndItsValuesInOrder) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Values;
        std::string Cells;  // after the time's cell
    };
    const TCase cases[] = {
        {"values as the table shows them", {"42.8467", "-5.2500", "12345678.500"},
         "<c r=\"B2\" s=\"2\"><v>42.8467</v></c><c r=\"C2\" s=\"2\"><v>-5.2500</v></c>"
         "<c r=\"D2\" s=\"2\"><v>12345678.500</v></c>"},
        {"texts cut before their decimals or their point", {"118562598097", "11856259809.", "-1185625980."},
         "<c r=\"B2\" s=\"2\"><v>118562598097.0</v></c><c r=\"C2\" s=\"2\"><v>11856259809.0</v></c>"
         "<c r=\"D2\" s=\"2\"><v>-1185625980.0</v></c>"},
        {"an empty value between two", {"1.0000", "", "3.0000"},
         "<c r=\"B2\" s=\"2\"><v>1.0000</v></c><c r=\"D2\" s=\"2\"><v>3.0000</v></c>"},
        {"an empty first value", {"", "2.0000", "3.0000"},
         "<c r=\"C2\" s=\"2\"><v>2.0000</v></c><c r=\"D2\" s=\"2\"><v>3.0000</v></c>"},
        {"an empty last value", {"1.0000", "2.0000", ""},
         "<c r=\"B2\" s=\"2\"><v>1.0000</v></c><c r=\"C2\" s=\"2\"><v>2.0000</v></c>"},
        {"no values at all", {"", "", ""}, ""},
        {"no channels", {}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSheetRowWriter writer(c.Values.size());
        EXPECT_EQ(Row(writer, March18, c.Values),
                  "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45369.333333333336</v></c>" + c.Cells + "</row>");
    }
}

TEST(WorkbookRows, RowsAreNumberedOnFromWhereTheyStart) {
    TSheetRowWriter writer(2);
    writer.StartAt(1'048'575);
    EXPECT_EQ(Row(writer, 0, {"", ""}), "<row r=\"1048575\"><c r=\"A1048575\" s=\"1\"><v>0</v></c></row>");
    EXPECT_EQ(Row(writer, MsPerDay / 2, {"", "1.0000"}),
              "<row r=\"1048576\"><c r=\"A1048576\" s=\"1\"><v>0.5</v></c>"
              "<c r=\"C1048576\" s=\"2\"><v>1.0000</v></c></row>");
    writer.StartAt(9);
    EXPECT_EQ(Row(writer, 0, {"1.0000", "2.0000"}),
              "<row r=\"9\"><c r=\"A9\" s=\"1\"><v>0</v></c><c r=\"B9\" s=\"2\"><v>1.0000</v></c>"
              "<c r=\"C9\" s=\"2\"><v>2.0000</v></c></row>");
    EXPECT_EQ(Row(writer, 0, {"1.0000", "2.0000"}).substr(0, 32), "<row r=\"10\"><c r=\"A10\" s=\"1\"><v>")
        << "a row of more digits";
}

TEST(WorkbookRows, EveryCellNamesItsColumnAndRow) {
    // Past Z the letters are two; the third value is left out.
    const std::size_t channels = 28;
    std::vector<std::string> values(channels, "1.0000");
    values[2] = "";
    TSheetRowWriter writer(channels);
    writer.StartAt(123);
    const std::string row = Row(writer, 0, values);
    std::vector<std::string> references;
    for (std::size_t at = row.find("<c "); at != std::string::npos; at = row.find("<c ", at + 1)) {
        ASSERT_EQ(row.compare(at, 6, "<c r=\""), 0) << row.substr(at, 20);
        references.push_back(row.substr(at + 6, row.find('"', at + 6) - at - 6));
    }
    std::vector<std::string> expected = {"A123"};
    for (std::size_t i = 0; i < channels; ++i)
        if (i != 2) expected.push_back(ColumnLetters(i + 1) + "123");
    EXPECT_EQ(references, expected);
    EXPECT_EQ(references.back(), "AC123");
}

TEST(WorkbookRows, ASerialDateReadsBackAsItsMillisecond) {
    // Whole seconds, odd milliseconds, the first and last days a table
    // shows, and random times of the years in between.
    std::vector<std::int64_t> times = {0, 1, 999, MsPerDay - 1, March18, March18 + 1, March18 + 500,
                                       FirstDayPastYear9999 * MsPerDay - 1, -693'593LL * MsPerDay};
    std::mt19937_64 random(2024);
    for (int k = 0; k < 20'000; ++k) times.push_back(static_cast<std::int64_t>(random() % (FirstDayPastYear9999 * MsPerDay)));
    TSheetRowWriter writer(0);
    for (const std::int64_t ms : times) {
        const std::string row = Row(writer, ms, {});
        const std::size_t from = row.find("<v>") + 3, to = row.find("</v>");
        double days = 0;
        const std::from_chars_result read = std::from_chars(row.data() + from, row.data() + to, days);
        ASSERT_EQ(read.ptr, row.data() + to) << row;
        // The double nearest to the day count, as a reader reads it back.
        EXPECT_EQ(days, static_cast<double>(ms) / static_cast<double>(MsPerDay)) << row;
        EXPECT_EQ(DateTimeToMs(days), ms) << row;
    }
}

TEST(WorkbookRows, NoRowTakesMoreThanItsMostBytes) {
    // The widest row there can be: the last row of a sheet, the last
    // columns, every other value left out so that the rest say where they
    // are, texts cut before their point and a time of many digits.
    const std::size_t channels = SheetColumnLimit - 1;
    std::vector<std::string> values;
    for (std::size_t i = 0; i < channels; ++i) values.push_back(i % 2 == 0 ? "" : "-12345678901");
    TSheetRowWriter writer(channels);
    writer.StartAt(1'048'576);
    const std::int64_t ms = FirstDayPastYear9999 * MsPerDay - 1;
    EXPECT_LE(Row(writer, ms, values).size(), TSheetRowWriter::MaxRowBytes(channels));
    EXPECT_THROW(TSheetRowWriter{SheetColumnLimit}, std::length_error);
}

TEST(WorkbookRows, ColumnsAreLetteredAsSpreadsheetsLetterThem) {
    const std::pair<std::size_t, const char*> columns[] = {{0, "A"},    {1, "B"},     {25, "Z"},      {26, "AA"},
                                                           {51, "AZ"},  {52, "BA"},   {701, "ZZ"},    {702, "AAA"},
                                                           {16'383, "XFD"}};
    for (const auto& [column, letters] : columns) EXPECT_EQ(ColumnLetters(column), letters) << column;
}
