/*
 * Lays a table's rows out over sheets and pieces, then composes, deflates and zips them as one
 * workbook. TWorkbook fixes that layout up front, and the composers and the writer both look a
 * piece up in it by number. Composers turn pieces into deflated XML behind a small head, and the
 * writer reads that head back and appends the bytes to the sheet's zip member. The writer counts
 * the pieces itself, so they must reach it in order, after Begin() and before Finish().
 */
#include "Workbook.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace conversion {
namespace {

// What comes before a piece's deflated bytes: the count of its raw bytes
// and their CRC-32, little-endian, and four zero bytes.
constexpr std::size_t PieceHeadBytes = 16;

// Shifting the low byte out first gives the same bytes on any machine: a raw count of 300 starts
// 0x2C, 0x01, then six zeros.
void PutPieceHead(std::uint64_t raw, std::uint32_t crc, char* out) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(raw >> (8 * i));
    for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<char>(crc >> (8 * i));
    std::memset(out + 12, 0, 4);
}

std::uint64_t GetLe(const char* in, int width) {
    std::uint64_t value = 0;
    // Runs from the last byte, the most significant, down to the first. Without the cast, a byte
    // of 0x80 or more could be sign-extended and set every higher bit.
    for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(in[i]);
    return value;
}

// A piece's rows never fewer than this, however wide the rows.
constexpr std::uint32_t LeastPieceRows = 16;

}  // namespace

TWorkbook::TWorkbook(TWorkbookInfo info, std::vector<TWorkbookColumn> columns, std::uint64_t rows,
                     std::uint64_t sheetRows)
    : BookInfo(std::move(info)), BookColumns(std::move(columns)), RowCount(rows), SheetRows(sheetRows) {
    if (BookColumns.empty() || BookColumns.size() > SheetColumnLimit)
        throw std::length_error("a sheet holds from 1 to 16,384 columns");
    if (SheetRows == 0 || SheetRows > SpreadsheetRows)
        throw std::length_error("a sheet holds 1 to " + std::to_string(SpreadsheetRows) + " data rows");
    // Rounds up, and a table without rows still gets one sheet: 250 rows at 100 a sheet make 3.
    const std::uint64_t sheets = std::max<std::uint64_t>(1, (RowCount + SheetRows - 1) / SheetRows);
    Names = conversion::SheetNames(BookInfo.Recording, sheets);
    const std::size_t rowBytes = TSheetRowWriter::MaxRowBytes(Channels());
    // SheetRows has the last word, so sheets of 10 rows have pieces of 10, below the least of 16.
    PieceRows = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::max<std::size_t>(LeastPieceRows, PieceBytesWanted / rowBytes), SheetRows));
    // A piece never spans two sheets: 100 rows in pieces of 16 make 7, the last of 4 rows.
    SheetPieces = (SheetRows + PieceRows - 1) / PieceRows;
    const std::uint64_t lastRows = RowsOfSheet(sheets - 1);
    // Only the last sheet may be short. With 250 rows, 100 a sheet and 16 a piece, that is 2 × 7 +
    // 4 = 18. An empty sheet keeps one piece to carry its head and tail.
    Pieces = (sheets - 1) * SheetPieces + std::max<std::uint64_t>(1, (lastRows + PieceRows - 1) / PieceRows);
    // The first sheet's head and tail are the longest: it is selected and
    // has the most rows, but for the last one's.
    for (const std::uint64_t sheet : {std::uint64_t{0}, sheets - 1}) {
        MaxHead = std::max(MaxHead, SheetHeadOf(sheet).size());
        MaxTail = std::max(MaxTail, SheetTailOf(sheet).size());
    }
    // Leaves room for a piece that is a whole sheet, with both head and tail.
    MaxPiece = MaxHead + std::size_t{PieceRows} * rowBytes + MaxTail;
}

std::uint64_t TWorkbook::RowsOfSheet(std::uint64_t sheet) const {
    return sheet + 1 < SheetCount() ? SheetRows : RowCount - sheet * SheetRows;
}

// With 250 rows, 100 a sheet and 16 a piece, piece 15 is on sheet 2 as its local piece 1: it
// starts at table row 216 and has 16 rows. The number must be below the piece count, or the rows
// left can wrap below zero.
TSheetPiece TWorkbook::Piece(std::uint64_t piece) const {
    TSheetPiece out;
    out.Sheet = std::min(piece / SheetPieces, SheetCount() - 1);
    const std::uint64_t local = piece - out.Sheet * SheetPieces;
    const std::uint64_t sheetRows = RowsOfSheet(out.Sheet);
    const std::uint64_t first = local * PieceRows;
    out.FirstRow = out.Sheet * SheetRows + first;
    out.Rows = static_cast<std::uint32_t>(std::min<std::uint64_t>(PieceRows, sheetRows - first));
    // Sheet rows count from 1 and row 1 comes before the data, so the first data row is 2.
    out.SheetRow = static_cast<std::uint32_t>(first + 2);
    out.FirstOfSheet = local == 0;
    // Holds for an empty sheet too (0 + 0 == 0), whose one piece is both first and last.
    out.LastOfSheet = first + out.Rows == sheetRows;
    return out;
}

// The rows before the next piece are those already done, so 15 pieces in the example above give
// 216. After the last piece there is no next one to ask.
std::uint64_t TWorkbook::RowsIn(std::uint64_t pieces) const {
    return pieces >= Pieces ? RowCount : Piece(pieces).FirstRow;
}

std::string TWorkbook::SheetHeadOf(std::uint64_t sheet) const {
    return SheetHead(BookColumns, RowsOfSheet(sheet), sheet == 0);
}

std::string TWorkbook::SheetTailOf(std::uint64_t sheet) const {
    return SheetTail(BookColumns.size(), RowsOfSheet(sheet));
}

// An upper limit for the sheet's zip member, needed before any of its pieces is deflated. Raw
// bytes of 1000 give 1000 + 125 + 16, plus the fixed cost of each piece.
std::uint64_t TWorkbook::MaxSheetBytes(std::uint64_t sheet) const {
    const std::uint64_t raw =
        MaxHead + RowsOfSheet(sheet) * TSheetRowWriter::MaxRowBytes(Channels()) + MaxTail;
    const std::uint64_t pieces = SheetPieces + 1;
    // Each piece deflated takes at most TPieceDeflater::Bound of its bytes.
    return raw + (raw + 7) / 8 + (raw + 63) / 64 + pieces * (TPieceDeflater::Bound(0) + 2);
}

// One thread's row source, its XML buffer and its deflate stream.
class TWorkbookJob::TComposer final : public TPieceComposer {
public:
    TComposer(const TWorkbook& book, std::unique_ptr<TSheetRowSource> source, int level)
        : Book(book), Source(std::move(source)), Rows(book.Channels()), Deflater(level),
          Xml(std::make_unique_for_overwrite<char[]>(book.MaxPieceXml())) {}

    // Builds the piece's XML in this composer's own buffer, then puts the deflated bytes in `out`
    // behind room left for the head, which is filled in last.
    std::optional<std::size_t> Compose(std::uint64_t piece, char* out) override {
        const TSheetPiece where = Book.Piece(piece);
        char* at = Xml.get();
        if (where.FirstOfSheet) {
            const std::string head = Book.SheetHeadOf(where.Sheet);
            at = std::copy(head.begin(), head.end(), at);
        }
        // A composer's pieces need not be neighbours, so the row number is set anew for each.
        Rows.StartAt(where.SheetRow);
        at = Source->Compose(where.FirstRow, where.Rows, Rows, at);
        // Null means the source could not give the rows; no part of the piece is handed on.
        if (at == nullptr) return std::nullopt;
        if (where.LastOfSheet) {
            const std::string tail = Book.SheetTailOf(where.Sheet);
            at = std::copy(tail.begin(), tail.end(), at);
        }
        const auto raw = static_cast<std::size_t>(at - Xml.get());
        if (raw > Book.MaxPieceXml()) throw std::logic_error("a sheet's piece outgrew its buffer");
        // A sheet's pieces join into one deflate stream, so only its last piece may end it.
        const std::size_t deflated = Deflater.Deflate(Xml.get(), raw, where.LastOfSheet, out + PieceHeadBytes);
        // Zip checksums cover the uncompressed bytes, hence the CRC of the XML.
        PutPieceHead(raw, ZipCrc32(Xml.get(), raw), out);
        return PieceHeadBytes + deflated;
    }

private:
    const TWorkbook& Book;
    std::unique_ptr<TSheetRowSource> Source;
    TSheetRowWriter Rows;
    TPieceDeflater Deflater;
    std::unique_ptr<char[]> Xml;
};

TWorkbookJob::TWorkbookJob(const TWorkbook& book, TNewRowSource newSource, int level)
    : Book(book), NewSource(std::move(newSource)), Level(level) {}

std::size_t TWorkbookJob::MaxPieceBytes() const { return PieceHeadBytes + TPieceDeflater::Bound(Book.MaxPieceXml()); }

// Each composer gets a row source of its own, while the book is shared by reference and must
// outlive them.
std::unique_ptr<TPieceComposer> TWorkbookJob::NewComposer() const {
    return std::make_unique<TComposer>(Book, NewSource(), Level);
}

TWorkbookWriter::TWorkbookWriter(TByteSink& sink, const TWorkbook& book, TZipLimits limits, int level)
    : Book(book), Zip(sink, limits), Deflater(level) {}

// Writes the members that are not sheets. They can go first because the layout already fixes the
// number of sheets and their rows.
bool TWorkbookWriter::Begin() {
    const TWorkbookInfo& info = Book.Info();
    const std::uint64_t sheets = Book.SheetCount();
    std::vector<std::uint64_t> sheetRows;
    for (std::uint64_t sheet = 0; sheet < sheets; ++sheet) sheetRows.push_back(Book.RowsOfSheet(sheet));
    const std::pair<const char*, std::string> parts[] = {
        {ContentTypesMember, ContentTypesXml(sheets)},
        {PackageRelationshipsMember, PackageRelationshipsXml()},
        {CorePropertiesMember, CorePropertiesXml(info)},
        {AppPropertiesMember, AppPropertiesXml(info)},
        {WorkbookMember, WorkbookXml(Book.SheetNames(), sheetRows, Book.Columns().size())},
        {WorkbookRelationshipsMember, WorkbookRelationshipsXml(sheets)},
        {StylesMember, StylesXml(info.IsoTime)},
    };
    for (const auto& [name, xml] : parts)
        if (!Zip.AddMember(name, xml, Deflater)) return false;
    return true;
}

bool TWorkbookWriter::WritePiece(const char* bytes, std::size_t count) {
    if (count < PieceHeadBytes || NextPiece >= Book.PieceCount()) throw std::logic_error("not a piece of this workbook");
    const TSheetPiece where = Book.Piece(NextPiece++);
    // A sheet's member opens with its first piece and closes with its last, so one member is open
    // at a time.
    if (where.FirstOfSheet && !Zip.BeginMember(SheetMemberName(where.Sheet), Book.MaxSheetBytes(where.Sheet)))
        return false;
    const std::uint64_t raw = GetLe(bytes, 8);
    const auto crc = static_cast<std::uint32_t>(GetLe(bytes + 8, 4));
    if (!Zip.AddDeflated(bytes + PieceHeadBytes, count - PieceHeadBytes, crc, raw)) return false;
    return !where.LastOfSheet || Zip.EndMember();
}

// Refuses to close the archive while a planned piece is still to come.
bool TWorkbookWriter::Finish() {
    if (NextPiece != Book.PieceCount()) throw std::logic_error("the workbook ended before its last piece");
    return Zip.Finish();
}

TCrewOutcome WriteWorkbook(TByteSink& sink, const TWorkbook& book, const TWorkbookJob::TNewRowSource& newSource,
                           unsigned threads, const TPieceProgress& progress, TZipLimits limits) {
    TWorkbookWriter writer(sink, book, limits);
    if (!writer.Begin()) return TCrewOutcome::NotWritten;
    const TWorkbookJob job(book, newSource);
    const TCrewOutcome outcome = RunCrew(
        job, [&](const char* bytes, std::size_t count) { return writer.WritePiece(bytes, count); }, progress, threads);
    // A run that stopped or failed leaves the archive without its end, so what the sink holds is
    // no usable workbook.
    if (outcome != TCrewOutcome::Written) return outcome;
    return writer.Finish() ? TCrewOutcome::Written : TCrewOutcome::NotWritten;
}

}  // namespace conversion
