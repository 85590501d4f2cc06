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
constexpr std::string_view TimeCellOpen = "<c s=\"1\"><v>";
constexpr std::string_view ValueCellOpen = "<c s=\"2\"><v>";
constexpr std::string_view PlacedCellOpen = "<c r=\"";        // then the reference,
constexpr std::string_view PlacedCellOpenEnd = "\" s=\"2\"><v>";  // then the value
constexpr std::string_view CellClose = "</v></c>";

// Row numbers have at most 7 digits (1,048,576), column letters 3 (XFD);
// the shortest text of a double at most 24 characters; a value its text
// and ".0".
constexpr std::size_t RowDigits = 7;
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
    if (channels >= SheetColumnLimit) throw std::length_error("a sheet has no room for that many columns");
    for (std::size_t i = 0; i < channels; ++i) Letters.push_back(ColumnLetters(i + 1));
}

std::size_t TSheetRowWriter::MaxRowBytes(std::size_t channels) {
    const std::size_t placedCell =
        PlacedCellOpen.size() + 3 + RowDigits + PlacedCellOpenEnd.size() + ValueChars + CellClose.size();
    return RowOpen.size() + RowDigits + RowOpenEnd.size() + TimeCellOpen.size() + SerialChars + CellClose.size() +
           channels * placedCell + RowClose.size();
}

void TSheetRowWriter::MakeSerial(std::int64_t ms) {
    // The division rounds once, to the double nearest to the exact day count.
    const double days = static_cast<double>(ms) / static_cast<double>(MsPerDay);
    const std::to_chars_result made = std::to_chars(Serial, Serial + sizeof Serial, days);
    if (made.ec != std::errc{}) throw std::logic_error("a serial date does not fit its text");
    SerialLength = static_cast<std::size_t>(made.ptr - Serial);
    SerialMs = ms;
}

char* TSheetRowWriter::Write(std::int64_t ms, const char* values, char* out) {
    char digits[RowDigits + 3];
    char* const digitsEnd = digits + sizeof digits;
    const char* const rowDigits = WriteDigitsBefore(Row++, digitsEnd);
    const auto rowLength = static_cast<std::size_t>(digitsEnd - rowDigits);

    out = Put(RowOpen, out);
    std::memcpy(out, rowDigits, rowLength);
    out = Put(RowOpenEnd, out + rowLength);
    if (ms != SerialMs) MakeSerial(ms);
    out = Put(TimeCellOpen, out);
    std::memcpy(out, Serial, SerialLength);
    out = Put(CellClose, out + SerialLength);

    bool leftOut = false;  // the cell before was left out: this one says where it is
    for (std::size_t i = 0; i < Channels; ++i, values += ValueTextLength) {
        if (IsEmptyValueText(values)) {
            leftOut = true;
            continue;
        }
        // The texts are right-aligned: the value starts after the spaces.
        std::size_t lead = 0;
        while (values[lead] == ' ') ++lead;
        if (leftOut) {
            out = Put(PlacedCellOpen, out);
            out = Put(Letters[i], out);
            std::memcpy(out, rowDigits, rowLength);
            out = Put(PlacedCellOpenEnd, out + rowLength);
            leftOut = false;
        } else {
            out = Put(ValueCellOpen, out);
        }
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
