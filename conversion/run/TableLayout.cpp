#include "TableLayout.h"

#include "DateTime.h"
#include "DbfTable.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace conversion {
namespace {

constexpr char Quote = '"';

}  // namespace

TTableLayout::TTableLayout(const TTableShape& shape, std::vector<int> numbers)
    : Shape(shape), Numbers(std::move(numbers)), Csv(shape.Format == TTableFormat::Csv),
      Workbook(shape.Format == TTableFormat::Xlsx), IsoTime(shape.IsoTime) {
    const std::size_t channels = Numbers.size();
    // CSV: a quoted time text and, per value, the separator and a quoted
    // 12-character text; then CR LF.
    MaxRow = Csv ? 2 + RecTimeTextLength + channels * (1 + 2 + ValueTextLength) + 2
                 : DbfRecordLength(static_cast<int>(channels));
    // Whether the separator can turn up in a time text or a value text, which
    // then has to be quoted. The quote itself never does.
    const std::string timeCharacters = "0123456789/-: T";
    const std::string valueCharacters = std::string("0123456789.- ") + (shape.DecimalComma ? "," : "");
    QuoteTimes = timeCharacters.find(shape.Delimiter) != std::string::npos;
    QuoteValues = valueCharacters.find(shape.Delimiter) != std::string::npos;
}

std::vector<unsigned char> TTableLayout::Head(std::uint32_t rows) const {
    if (Workbook) return {};
    if (!Csv) return DbfTableHead(Numbers, rows, Shape.Names);
    std::vector<std::string> names{TimeFieldName(Shape.Names)};
    for (const int number : Numbers) names.push_back(ChannelFieldName(number, Shape.Names));
    std::string line;
    for (const std::string& name : names) {
        if (!line.empty()) line += Shape.Delimiter;
        char field[2 * 16 + 2];
        line.append(field, PutCsvField(name.data(), name.size(), field));
    }
    line += "\r\n";
    return {line.begin(), line.end()};
}

std::vector<unsigned char> TTableLayout::End() const {
    if (Csv || Workbook) return {};
    return {DbfFileEnd};
}

char* TTableLayout::PutCsvField(const char* text, std::size_t length, char* out) const {
    const char* end = text + length;
    if (std::find(text, end, Shape.Delimiter) == end && std::find(text, end, Quote) == end) {
        std::memcpy(out, text, length);
        return out + length;
    }
    *out++ = Quote;
    for (; text != end; ++text) {
        if (*text == Quote) *out++ = Quote;
        *out++ = *text;
    }
    *out++ = Quote;
    return out;
}

namespace {

// The spaces in front of a 12-byte value text (all 12 when it is empty),
// found without a branch per byte: value widths vary from row to row.
std::size_t LeadingSpaces(const char* text) {
    static_assert(ValueTextLength == 12);
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, text, 8);
        std::memcpy(&tail, text + 8, 4);
        head ^= 0x2020202020202020u;  // non-zero bytes where there is no space
        tail ^= 0x20202020u;
        if (head != 0) return static_cast<std::size_t>(std::countr_zero(head) / 8);
        return 8 + static_cast<std::size_t>(std::countr_zero(tail) / 8);  // 32 / 8 when all are spaces
    } else {
        std::size_t pad = 0;
        while (pad < ValueTextLength && text[pad] == ' ') ++pad;
        return pad;
    }
}

}  // namespace

std::size_t TTableLayout::WriteRow(const char* time, const char* values, char* out) const {
    const std::size_t channels = Numbers.size();
    if (!Csv) {
        out[0] = static_cast<char>(DbfRecordNotDeleted);
        std::memcpy(out + 1, time, RecTimeTextLength);
        std::memset(out + 1 + RecTimeTextLength, ' ', RecTimeFieldLength - RecTimeTextLength);
        std::memcpy(out + 1 + RecTimeFieldLength, values, channels * ValueTextLength);
        return MaxRow;
    }
    char* at = out;
    if (QuoteTimes) {
        at = PutCsvField(time, RecTimeTextLength, at);
    } else {
        std::memcpy(at, time, RecTimeTextLength);
        at += RecTimeTextLength;
    }
    for (std::size_t i = 0; i < channels; ++i) {
        *at++ = Shape.Delimiter;
        const char* text = values + i * ValueTextLength;
        const std::size_t pad = LeadingSpaces(text);
        const std::size_t length = ValueTextLength - pad;
        // Whole 12 bytes are moved, the padding left behind: the source has
        // room after the last value text and the row room after each value.
        // Straight into the row unless the field may need quotes.
        char value[ValueTextLength];
        char* const moved = QuoteValues ? value : at;
        std::memcpy(moved, text + pad, ValueTextLength);
        if (Shape.DecimalComma) {
            // "%12.4f" has its point 5 from the end; only a text cut to 12
            // characters has it further on, or none.
            constexpr std::size_t Usual = ValueTextLength - 5;
            const std::size_t point =
                text[Usual] == '.' ? Usual : static_cast<std::size_t>(std::find(text, text + ValueTextLength, '.') - text);
            if (point < ValueTextLength) moved[point - pad] = ',';
        }
        at = QuoteValues ? PutCsvField(value, length, at) : at + length;
    }
    *at++ = '\r';
    *at++ = '\n';
    return static_cast<std::size_t>(at - out);
}

}  // namespace conversion
