// Workbooks written whole: the rows spread over sheets and pieces, composed
// and deflated by a crew, and the archive read back by the tests' own zip
// reader against the sheets' XML made here in one go.
#include "ValueText.h"
#include "Workbook.h"
#include "ZipReader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace conversion;
using testkit::ReadZip;
using testkit::TZipContents;

namespace {

// A table of the test's own: row k at 08:00 + k seconds of a day, channel
// i's value (k × 1000 + i) ÷ 16, every 17th left empty.
struct TTable {
    std::size_t Channels = 0;
    std::vector<std::int64_t> Ms;
    // Row k begins at k × Channels × ValueTextLength, so an empty value must still take its full
    // 12 characters, as spaces.
    std::string Values;  // 12 characters a value, a row after the other
};

TTable MakeTable(std::size_t channels, std::uint64_t rows) {
    TTable table;
    table.Channels = channels;
    for (std::uint64_t k = 0; k < rows; ++k) {
        // Day 45369 counted from 1899-12-30 is 2024-03-18.
        table.Ms.push_back(45369LL * 86'400'000 + 8 * 3'600'000LL + static_cast<std::int64_t>(k) * 1000);
        for (std::size_t i = 0; i < channels; ++i) {
            // The gaps move one channel to the left with each row: channel 0 is empty in row 0,
            // channel 16 in row 1. That puts empty values at the start, in the middle and at the
            // end of rows. Row 2, channel 3 holds 2003 ÷ 16 = 125.1875.
            const TValueText text = (k + i) % 17 == 0 ? TValueText{} : FormatValueText(static_cast<double>(k * 1000 + i) / 16);
            table.Values.append((k + i) % 17 == 0 ? std::string(ValueTextLength, ' ') : std::string(text.data(), text.size()));
        }
    }
    return table;
}

// Composes rows straight out of a TTable, which it refers to without owning, so the table must
// outlive it. Rows are addressed by their place in the whole table; their numbers within a sheet
// come from the row writer that is passed in. Compose returns the end of what it wrote, or null on
// reaching row FailAt.
class TTableRows final : public TSheetRowSource {
public:
    TTableRows(const TTable& table, std::uint64_t failAt) : Table(table), FailAt(failAt) {}
    char* Compose(std::uint64_t first, std::uint32_t count, TSheetRowWriter& rows, char* out) override {
        for (std::uint64_t k = first; k < first + count; ++k) {
            if (k == FailAt) return nullptr;
            out = rows.Write(Table.Ms[k], Table.Values.data() + k * Table.Channels * ValueTextLength, out);
        }
        return out;
    }

private:
    const TTable& Table;
    std::uint64_t FailAt;
};

// The factory gives out a new source at each call, all reading the same table, which it captures
// by reference. The default failAt is the largest 64-bit number, a row that no table here reaches.
TWorkbookJob::TNewRowSource Sources(const TTable& table, std::uint64_t failAt = ~std::uint64_t{0}) {
    return [&table, failAt] { return std::make_unique<TTableRows>(table, failAt); };
}

// One column more than there are channels, for the time in front. The widths are the lengths of
// the texts: 19 for a date with its time, 12 for a value.
std::vector<TWorkbookColumn> Columns(std::size_t channels) {
    std::vector<TWorkbookColumn> columns{{"Rec Time", 19}};
    for (std::size_t i = 0; i < channels; ++i) columns.push_back({"CH " + std::to_string(i + 1), 12});
    return columns;
}

TWorkbookInfo Info() {
    TWorkbookInfo info;
    info.Application = "his2dbf";
    info.Version = "1.0.0";
    info.Recording = "run";
    return info;
}

class TMemorySink final : public TByteSink {
public:
    bool Write(const void* data, std::size_t count) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        Bytes.insert(Bytes.end(), bytes, bytes + count);
        return true;
    }
    std::vector<unsigned char> Bytes;
};

// Sheet `sheet`'s XML made here in one go, without pieces.
std::string SheetXml(const TWorkbook& book, const TTable& table, std::uint64_t sheet, std::uint64_t sheetRows) {
    std::string xml = book.SheetHeadOf(sheet);
    // A new writer starts at row 2, below the header, so making one for each sheet starts the
    // numbering afresh.
    TSheetRowWriter rows(table.Channels);
    std::string row(TSheetRowWriter::MaxRowBytes(table.Channels), '\0');
    // k counts through the whole table. With 100 rows at 30 a sheet, sheet 3 covers rows 90 to 99,
    // since RowsOfSheet gives 10 for it.
    for (std::uint64_t k = sheet * sheetRows; k < sheet * sheetRows + book.RowsOfSheet(sheet); ++k) {
        // The buffer is used again for each row and may hold the rest of a longer one, so just the
        // bytes up to the returned end are appended.
        const char* end = rows.Write(table.Ms[k], table.Values.data() + k * table.Channels * ValueTextLength, row.data());
        xml.append(row.data(), static_cast<std::size_t>(end - row.data()));
    }
    return xml + book.SheetTailOf(sheet);
}

// The empty argument before the limits is the progress callback, left out here. A wrong outcome is
// reported but does not stop the test, and the bytes gathered so far are still returned.
std::vector<unsigned char> Written(const TWorkbook& book, const TTable& table, unsigned threads, TZipLimits limits = {}) {
    TMemorySink sink;
    EXPECT_EQ(WriteWorkbook(sink, book, Sources(table), threads, {}, limits), TCrewOutcome::Written);
    return sink.Bytes;
}

// Wide rows, so that a sheet of 30 rows takes two pieces.
constexpr std::size_t WideChannels = 600;

}  // namespace

TEST(Workbook, PiecesKeepToOneSheetEachAndTakeEveryRowOnce) {
    struct TCase {
        std::uint64_t Rows;
        std::uint64_t SheetRows;
    };
    const TCase cases[] = {{0, 30}, {1, 30}, {29, 30}, {30, 30}, {31, 30}, {100, 30}, {100, 1}, {90, 45}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Rows) + " rows, " + std::to_string(c.SheetRows) + " a sheet");
        const TWorkbook book(Info(), Columns(WideChannels), c.Rows, c.SheetRows);
        // Rounded up, so that 100 rows at 30 make 4 sheets; a table without rows still has one
        // sheet for its header.
        const std::uint64_t sheets = c.Rows == 0 ? 1 : (c.Rows + c.SheetRows - 1) / c.SheetRows;
        ASSERT_EQ(book.SheetCount(), sheets);
        // Kept apart from the book's own figures: the table's rows before the piece, the current
        // sheet, and that sheet's rows before the piece.
        std::uint64_t row = 0, sheet = 0, sheetRow = 0;
        for (std::uint64_t p = 0; p < book.PieceCount(); ++p) {
            const TSheetPiece piece = book.Piece(p);
            EXPECT_EQ(book.RowsIn(p), row);
            EXPECT_EQ(piece.FirstOfSheet, p == 0 || piece.Sheet != book.Piece(p - 1).Sheet) << p;
            // This must come before the comparisons below, which expect the counters to stand at
            // the piece's beginning. Piece 0 is left out because the counters already stand at
            // sheet 0.
            if (piece.FirstOfSheet && p > 0) ++sheet, sheetRow = 0;
            EXPECT_EQ(piece.Sheet, sheet) << p;
            EXPECT_EQ(piece.FirstRow, row) << p;
            // Spreadsheet rows count from 1 and the header takes the first, so a sheet's first
            // record is in row 2.
            EXPECT_EQ(piece.SheetRow, sheetRow + 2) << p;
            row += piece.Rows, sheetRow += piece.Rows;
            EXPECT_LE(sheetRow, c.SheetRows) << p;
            // The counters now stand after the piece. With no rows at all 0 equals 0, so the one
            // piece of an empty book is both the first and the last of its sheet.
            EXPECT_EQ(piece.LastOfSheet, sheetRow == book.RowsOfSheet(sheet)) << p;
        }
        EXPECT_EQ(row, c.Rows);
        EXPECT_EQ(sheet + 1, sheets);
        // RowsIn also takes the index past the last piece, and then gives the total.
        EXPECT_EQ(book.RowsIn(book.PieceCount()), c.Rows);
        EXPECT_TRUE(book.Piece(book.PieceCount() - 1).LastOfSheet);
    }
}

TEST(Workbook, EveryPartAndSheetReadsBack) {
    const TTable table = MakeTable(WideChannels, 100);
    const TWorkbook book(Info(), Columns(WideChannels), 100, 30);
    // Without this the comparison with XML made in one go would no longer test how pieces are
    // joined.
    ASSERT_GT(book.PieceCount(), book.SheetCount()) << "sheets of several pieces";
    const TZipContents zip = ReadZip(Written(book, table, 3));
    ASSERT_EQ(zip.Failure, "");
    const std::vector<std::string> members = {
        "[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml", "xl/workbook.xml",
        "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
        "xl/worksheets/sheet3.xml", "xl/worksheets/sheet4.xml"};
    ASSERT_EQ(zip.Entries.size(), members.size());
    for (std::size_t m = 0; m < members.size(); ++m) EXPECT_EQ(zip.Entries[m].Name, members[m]);
    EXPECT_EQ(zip.Entries[0].Data, ContentTypesXml(4));
    EXPECT_EQ(zip.Entries[6].Data, StylesXml(false));
    for (std::uint64_t sheet = 0; sheet < 4; ++sheet) {
        SCOPED_TRACE("sheet " + std::to_string(sheet + 1));
        const std::string& xml = zip.Entries[7 + sheet].Data;
        EXPECT_EQ(xml, SheetXml(book, table, sheet, 30));
        // The expected XML takes its row numbers from the same writer class, so the first number
        // is also checked as plain text.
        EXPECT_NE(xml.find("<row r=\"2\">"), std::string::npos) << "each sheet's rows numbered from its own header";
    }
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"run", "run (2)", "run (3)", "run (4)"}));
}

TEST(Workbook, AnEmptyTableIsAHeaderOnASheetOfItsOwn) {
    const TTable table = MakeTable(3, 0);
    const TWorkbook book(Info(), Columns(3), 0);
    const TZipContents zip = ReadZip(Written(book, table, 2));
    ASSERT_EQ(zip.Failure, "");
    // Seven fixed parts and one sheet.
    ASSERT_EQ(zip.Entries.size(), 8u);
    EXPECT_EQ(zip.Entries[7].Data, book.SheetHeadOf(0) + book.SheetTailOf(0));
}

TEST(Workbook, TheBytesDoNotDependOnTheCrew) {
    const TTable table = MakeTable(WideChannels, 100);
    const TWorkbook book(Info(), Columns(WideChannels), 100, 30);
    // The archive made with 0 threads is the measure for the others. Whole archives are compared,
    // so the deflated data and the order of the pieces must agree too, not just what the members
    // inflate to.
    const std::vector<unsigned char> alone = Written(book, table, 0);
    for (const unsigned threads : {1u, 2u, 7u}) EXPECT_EQ(Written(book, table, threads), alone) << threads << " threads";
}

TEST(Workbook, SheetsPastTheZipFieldsAreZip64) {
    // Limits lowered from 4 GiB and 65,535 members to sizes these sheets reach.
    const TTable table = MakeTable(WideChannels, 100);
    const TWorkbook book(Info(), Columns(WideChannels), 100, 30);
    // Eleven members are more than 5, which calls for the ZIP64 end record. Even the last sheet
    // passes 100,000 bytes before deflating: 10 rows of about 565 filled cells, at over 30 bytes a
    // cell.
    const TZipContents zip = ReadZip(Written(book, table, 2, {100'000, 5}));
    ASSERT_EQ(zip.Failure, "");
    EXPECT_TRUE(zip.Zip64End);
    ASSERT_EQ(zip.Entries.size(), 11u);
    for (std::uint64_t sheet = 0; sheet < 4; ++sheet) {
        EXPECT_TRUE(zip.Entries[7 + sheet].LocalZip64) << sheet;
        EXPECT_EQ(zip.Entries[7 + sheet].Data, SheetXml(book, table, sheet, 30)) << sheet;
    }
    EXPECT_FALSE(zip.Entries[0].LocalZip64) << "small parts stay as they are";
}

TEST(Workbook, AFailedWriteEndsTheWorkbookThere) {
    // Takes Room bytes in all. A write that would go past that is refused whole, and a further one
    // after it fails the test.
    class TFailingSink final : public TByteSink {
    public:
        explicit TFailingSink(std::size_t room) : Room(room) {}
        bool Write(const void*, std::size_t count) override {
            EXPECT_FALSE(Failed) << "nothing is written after a failed write";
            // Sets Failed and returns false in one expression.
            if (Written + count > Room) return !(Failed = true);
            Written += count;
            return true;
        }
        std::size_t Room;
        std::size_t Written = 0;
        bool Failed = false;
    };
    const TTable table = MakeTable(WideChannels, 100);
    const TWorkbook book(Info(), Columns(WideChannels), 100, 30);
    // Measured without threads but used for runs with two, which relies on the archive being the
    // same for any crew. A room of size - 1 lets everything through but the last write.
    const std::size_t size = Written(book, table, 0).size();
    // In the parts, in the sheets, in the central directory and at its end.
    for (const std::size_t room : {std::size_t{0}, std::size_t{500}, size / 2, size - 300, size - 1}) {
        TFailingSink sink(room);
        EXPECT_EQ(WriteWorkbook(sink, book, Sources(table), 2), TCrewOutcome::NotWritten) << room;
        // Shows that the outcome came from a refused write and not from some other end of the run.
        EXPECT_TRUE(sink.Failed) << room;
    }
}

TEST(Workbook, RowsThatCannotBeComposedEndTheRun) {
    const TTable table = MakeTable(WideChannels, 100);
    const TWorkbook book(Info(), Columns(WideChannels), 100, 30);
    for (const unsigned threads : {0u, 3u}) {
        TMemorySink sink;
        // Row 50 lies in the second sheet (rows 30 to 59), so the failure comes when the run is
        // already under way.
        EXPECT_EQ(WriteWorkbook(sink, book, Sources(table, 50), threads), TCrewOutcome::NotComposed) << threads;
    }
    class TThrowingRows final : public TSheetRowSource {
    public:
        // Pieces that begin at row 40 or before succeed with no bytes at all. The third sheet
        // begins at row 60, so at least one piece is sure to throw, and the exception has to reach
        // the caller of WriteWorkbook even with a crew of three.
        char* Compose(std::uint64_t first, std::uint32_t, TSheetRowWriter&, char* out) override {
            if (first > 40) throw std::runtime_error("cannot make these rows");
            return out;
        }
    };
    TMemorySink sink;
    EXPECT_THROW(WriteWorkbook(sink, book, [] { return std::make_unique<TThrowingRows>(); }, 3), std::runtime_error);
}

TEST(Workbook, ProgressCountsThePiecesWritten) {
    const TTable table = MakeTable(WideChannels, 100);
    const TWorkbook book(Info(), Columns(WideChannels), 100, 30);
    std::vector<std::uint64_t> progress;
    TMemorySink sink;
    WriteWorkbook(sink, book, Sources(table), 2, [&](std::uint64_t pieces) {
        progress.push_back(pieces);
        return true;
    });
    ASSERT_EQ(progress.size(), book.PieceCount());
    // The count includes the piece just written, so it runs from 1 to PieceCount without gaps or
    // steps back, although two threads compose the pieces.
    for (std::size_t p = 0; p < progress.size(); ++p) EXPECT_EQ(progress[p], p + 1);
}
