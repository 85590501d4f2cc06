// The rows of a workbook's sheet as SpreadsheetML, composed straight into
// a buffer: one <row> per record, its first cell the record's time as a
// serial date and then one number cell per channel.
//
//   <row r="2"><c r="A2" s="1"><v>45369.33333333333</v></c><c r="B2" s="2"><v>42.8467</v></c>...</row>
//
// - The time is whole milliseconds since day 0 (1899-12-30), as
//   DateTimeToMs counts them, written as days: the double nearest to
//   ms ÷ 86,400,000 in the shortest text that reads back as that double.
// - A value is the table's own text of it without its padding, so a reader
//   gets the number the table shows, with its four decimals (a text cut
//   before its decimals gets ".0"); a blank text (a value the table leaves
//   empty) is no cell at all.
// - Every row and every cell carries its reference (r="2", r="B2"): some
//   readers place a cell only by it, and take a cell without one for an
//   error.
#pragma once

#include "ValueText.h"

#include <cstddef>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace conversion {

// The style (cellXfs index, WorkbookParts) of each kind of cell.
constexpr int TimeCellStyle = 1;
constexpr int ValueCellStyle = 2;
constexpr int HeaderCellStyle = 3;

// A sheet has at most this many columns (A to XFD).
constexpr std::size_t SheetColumnLimit = 16'384;

// "A", "B", ..., "Z", "AA", ... for columns 0, 1, ...
std::string ColumnLetters(std::size_t column);

// Writes rows one after the other, numbering them; one per thread.
class TSheetRowWriter {
public:
    // Rows of a time and `channels` values (at most SheetColumnLimit - 1).
    explicit TSheetRowWriter(std::size_t channels);

    // The most bytes Write writes for a row of `channels` values.
    static std::size_t MaxRowBytes(std::size_t channels);

    // The number (from 1) the next row has on its sheet.
    void StartAt(std::uint32_t row) { Row = row; }

    // Writes the next row at `out` (MaxRowBytes of room) from its time and
    // the ValueTextLength-byte text of each value, one after the other;
    // returns where the row ends. The bytes after that end, within the
    // room, may have been written over.
    char* Write(std::int64_t ms, const char* values, char* out);

private:
    void MakeSerial(std::int64_t ms);
    void MakeRowTail(std::uint32_t row);

    // Pieces of a cell's text, copied in blocks of a fixed width (a few
    // moves rather than a call) and then cut to their length.
    static constexpr std::size_t CellStartRoom = 16;
    static constexpr std::size_t RowTailRoom = 32;
    struct TCellStart {
        std::array<char, CellStartRoom> Text;  // <c r="B
        std::size_t Length;
    };

    std::size_t Channels;
    std::uint32_t Row = 2;
    std::vector<TCellStart> CellStarts;  // of each value's column
    char RowTail[RowTailRoom] = {};      // the row's number, then " s="2"><v>
    std::size_t RowNumberLength = 0;
    std::size_t RowTailLength = 0;
    std::int64_t SerialMs;             // the time Serial is the text of
    char Serial[32];
    std::size_t SerialLength = 0;
};

}  // namespace conversion
