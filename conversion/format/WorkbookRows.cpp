#include "WorkbookRows.h"

#include "DateTime.h"
#include "Digits.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace conversion {
namespace {

// The fixed texts of a row, with the styles' numbers in them.
static_assert(TimeCellStyle == 1 && ValueCellStyle == 2, "the cell texts below name the styles");
constexpr std::string_view RowOpen = "<row r=\"";
constexpr std::string_view RowOpenEnd = "\">";
constexpr std::string_view RowClose = "</row>";
constexpr std::string_view CellOpen = "<c r=\"";                 // then the column's letters and the row's number,
constexpr std::string_view TimeCellOpenEnd = "\" s=\"1\"><v>";   // then the time
constexpr std::string_view ValueCellOpenEnd = "\" s=\"2\"><v>";  // or the value
constexpr std::string_view CellClose = "</v></c>";

// Row numbers have at most 7 digits (1,048,576), column letters 3 (XFD);
// the shortest text of a double at most 24 characters; a value its text
// and ".0".
constexpr std::size_t RowDigits = 7;
constexpr std::size_t LetterChars = 3;
constexpr std::size_t SerialChars = 24;
constexpr std::size_t ValueChars = ValueTextLength + 2;
// Where a value text that is not cut has its decimal point.
constexpr std::size_t DecimalPointAt = ValueTextLength - ValueTextDecimals - 1;

char* Put(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

std::string ColumnLetters(std::size_t column) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

TSheetRowWriter::TSheetRowWriter(std::size_t channels)
    : Channels(channels), SerialMs(std::numeric_limits<std::int64_t>::min()) {
    static_assert(CellOpen.size() + LetterChars <= CellStartRoom, "a cell's start fits its block");
    static_assert(RowDigits + ValueCellOpenEnd.size() <= RowTailRoom, "a row's number and style fit their block");
    if (channels >= SheetColumnLimit) throw std::length_error("a sheet has no room for that many columns");
    for (std::size_t i = 0; i < channels; ++i) {
        const std::string start = std::string(CellOpen) + ColumnLetters(i + 1);
        TCellStart& cell = CellStarts.emplace_back();
        cell.Text.fill(0);
        std::memcpy(cell.Text.data(), start.data(), start.size());
        cell.Length = start.size();
    }
}

std::size_t TSheetRowWriter::MaxRowBytes(std::size_t channels) {
    const std::size_t valueCell =
        CellOpen.size() + LetterChars + RowDigits + ValueCellOpenEnd.size() + ValueChars + CellClose.size();
    const std::size_t timeCell =
        CellOpen.size() + 1 + RowDigits + TimeCellOpenEnd.size() + SerialChars + CellClose.size();
    // The last block copied, of a row's number, reaches at most its width
    // past the row's end.
    return RowOpen.size() + RowDigits + RowOpenEnd.size() + timeCell + channels * valueCell + RowClose.size() +
           RowTailRoom;
}

void TSheetRowWriter::MakeSerial(std::int64_t ms) {
    // The division rounds once, to the double nearest to the exact day count.
    const double days = static_cast<double>(ms) / static_cast<double>(MsPerDay);
    const std::to_chars_result made = std::to_chars(Serial, Serial + sizeof Serial, days);
    if (made.ec != std::errc{}) throw std::logic_error("a serial date does not fit its text");
    SerialLength = static_cast<std::size_t>(made.ptr - Serial);
    SerialMs = ms;
}

void TSheetRowWriter::MakeRowTail(std::uint32_t row) {
    char digits[RowDigits + 3];
    char* const digitsEnd = digits + sizeof digits;
    const char* const first = WriteDigitsBefore(row, digitsEnd);
    RowNumberLength = static_cast<std::size_t>(digitsEnd - first);
    if (RowNumberLength > RowDigits) throw std::length_error("a sheet has no row of that number");
    std::memcpy(RowTail, first, RowNumberLength);
    std::memcpy(RowTail + RowNumberLength, ValueCellOpenEnd.data(), ValueCellOpenEnd.size());
    RowTailLength = RowNumberLength + ValueCellOpenEnd.size();
}

char* TSheetRowWriter::Write(std::int64_t ms, const char* values, char* out) {
    MakeRowTail(Row++);
    out = Put(RowOpen, out);
    std::memcpy(out, RowTail, RowTailRoom);
    out = Put(RowOpenEnd, out + RowNumberLength);
    if (ms != SerialMs) MakeSerial(ms);
    out = Put(CellOpen, out);
    *out++ = 'A';
    std::memcpy(out, RowTail, RowTailRoom);
    out = Put(TimeCellOpenEnd, out + RowNumberLength);
    std::memcpy(out, Serial, SerialLength);
    out = Put(CellClose, out + SerialLength);

    for (std::size_t i = 0; i < Channels; ++i, values += ValueTextLength) {
        if (IsEmptyValueText(values)) continue;
        // The texts are right-aligned: the value starts after the spaces.
        std::size_t lead = 0;
        while (values[lead] == ' ') ++lead;
        const TCellStart& cell = CellStarts[i];
        std::memcpy(out, cell.Text.data(), CellStartRoom);
        out += cell.Length;
        std::memcpy(out, RowTail, RowTailRoom);
        out += RowTailLength;
        const std::size_t length = ValueTextLength - lead;
        std::memcpy(out, values + lead, length);
        out += length;
        // A text cut to 12 characters may have lost its decimals, or its
        // point too: the number gets them back (as .0), so that it reads as
        // the same kind of number as the others. A whole text has its point
        // in one place.
        if (values[DecimalPointAt] != '.') {
            if (out[-1] == '.') {
                *out++ = '0';
            } else if (std::memchr(values, '.', ValueTextLength) == nullptr) {
                out = Put(".0", out);
            }
        }
        out = Put(CellClose, out);
    }
    return Put(RowClose, out);
}

}  // namespace conversion
