// A table written as an Office Open XML workbook (WorkbookParts.h), streamed
// in bounded memory: the sheets' rows are composed and deflated a piece at
// a time by a crew of threads (ComposingCrew.h), and the caller's thread
// puts the pieces into the zip archive in order.
//
// A piece holds the rows of one sheet only (with the sheet's head before
// its first rows and its tail after its last) and is deflated apart from
// every other; a sheet's member is its pieces one after the other, its CRC
// theirs combined (ZipDeflate.h). The crew hands each piece over as
//
//   raw byte count (8 bytes, little-endian), CRC-32 (4), 0 (4), deflated bytes
//
// which TWorkbookWriter takes apart.
//
//   const TWorkbook book(info, columns, rows);
//   const TWorkbookJob job(book, [&] { return std::make_unique<TMyRows>(...); });
//   TWorkbookWriter writer(sink, book);
//   writer.Begin() && RunCrew(job, [&](const char* b, std::size_t n) { return writer.WritePiece(b, n); },
//                             progress) == TCrewOutcome::Written && writer.Finish();
#pragma once

#include "ComposingCrew.h"
#include "WorkbookParts.h"
#include "WorkbookRows.h"
#include "ZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace conversion {

// A piece of a sheet: its rows and where they are.
struct TSheetPiece {
    std::uint64_t Sheet = 0;
    std::uint64_t FirstRow = 0;      // of the table, counted from 0 over all sheets
    std::uint32_t Rows = 0;
    std::uint32_t SheetRow = 2;      // the number its first row has on its sheet
    bool FirstOfSheet = false;       // the sheet's head comes before its rows
    bool LastOfSheet = false;        // and its tail after them
};

// What a workbook holds: its properties, columns (the time's first), rows
// and how they are spread over sheets and pieces.
class TWorkbook {
public:
    // `sheetRows` is the data rows of a full sheet (tests make it small).
    TWorkbook(TWorkbookInfo info, std::vector<TWorkbookColumn> columns, std::uint64_t rows,
              std::uint64_t sheetRows = SpreadsheetRows);

    const TWorkbookInfo& Info() const { return BookInfo; }
    const std::vector<TWorkbookColumn>& Columns() const { return BookColumns; }
    std::size_t Channels() const { return BookColumns.size() - 1; }
    std::uint64_t Rows() const { return RowCount; }
    std::uint64_t SheetCount() const { return Names.size(); }
    const std::vector<std::string>& SheetNames() const { return Names; }
    std::uint64_t RowsOfSheet(std::uint64_t sheet) const;

    std::uint64_t PieceCount() const { return Pieces; }
    TSheetPiece Piece(std::uint64_t piece) const;
    // The rows of the first `pieces` pieces.
    std::uint64_t RowsIn(std::uint64_t pieces) const;

    std::string SheetHeadOf(std::uint64_t sheet) const;
    std::string SheetTailOf(std::uint64_t sheet) const;
    // The most bytes of a piece's XML, and of a sheet's before and after
    // deflating.
    std::size_t MaxPieceXml() const { return MaxPiece; }
    std::uint64_t MaxSheetBytes(std::uint64_t sheet) const;

private:
    TWorkbookInfo BookInfo;
    std::vector<TWorkbookColumn> BookColumns;
    std::uint64_t RowCount;
    std::uint64_t SheetRows;
    std::vector<std::string> Names;
    std::uint32_t PieceRows;      // rows of a piece but a sheet's last
    std::uint64_t SheetPieces;    // pieces of a full sheet
    std::uint64_t Pieces;
    std::size_t MaxHead = 0;
    std::size_t MaxTail = 0;
    std::size_t MaxPiece = 0;
};

// Writes the rows of a workbook's table, for one composing thread.
class TSheetRowSource {
public:
    virtual ~TSheetRowSource() = default;
    // Writes the table's rows [first, first + count) one after the other
    // with `rows` (numbered already), from `out` on; returns where they end,
    // or nullptr when they cannot be read (which ends the run). It may
    // throw; the exception then ends the run.
    virtual char* Compose(std::uint64_t first, std::uint32_t count, TSheetRowWriter& rows, char* out) = 0;
};

// The sheets' pieces as a job for a crew: each composed by a thread's row
// source and deflated on that thread.
class TWorkbookJob final : public TPieceJob {
public:
    using TNewRowSource = std::function<std::unique_ptr<TSheetRowSource>()>;
    // `newSource` is called on the caller's thread, once for each thread.
    TWorkbookJob(const TWorkbook& book, TNewRowSource newSource, int level = ZipDeflateLevel);

    std::uint64_t PieceCount() const override { return Book.PieceCount(); }
    std::size_t MaxPieceBytes() const override;
    std::unique_ptr<TPieceComposer> NewComposer() const override;

private:
    class TComposer;

    const TWorkbook& Book;
    TNewRowSource NewSource;
    int Level;
};

// Puts a workbook into a zip archive: the parts before the sheets, then the
// pieces as the crew hands them over, then the end of the archive.
class TWorkbookWriter {
public:
    TWorkbookWriter(TByteSink& sink, const TWorkbook& book, TZipLimits limits = {}, int level = ZipDeflateLevel);

    // Each false when the sink failed.
    bool Begin();
    bool WritePiece(const char* bytes, std::size_t count);
    bool Finish();

private:
    const TWorkbook& Book;
    TZipWriter Zip;
    TPieceDeflater Deflater;  // for the small parts
    std::uint64_t NextPiece = 0;
};

// Writes the whole workbook into `sink` with a crew of `threads` threads
// (RunCrew): NotWritten when the sink failed.
TCrewOutcome WriteWorkbook(TByteSink& sink, const TWorkbook& book, const TWorkbookJob::TNewRowSource& newSource,
                           unsigned threads = MachineCrew, const TPieceProgress& progress = {},
                           TZipLimits limits = {});

}  // namespace conversion
