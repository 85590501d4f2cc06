/*
 * Lays out and reads back the fixed-size blocks at the head of a DBF table, with numbers stored
 * low byte first. DbfTableHead fills one block at a time and copies it into place: the table
 * header, the time column, a column for each channel, then a closing byte.
 */
#include "DbfTable.h"

#include <algorithm>

namespace conversion {
namespace {

void PutLe16(unsigned char* p, std::uint16_t value) {
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

void PutLe32(unsigned char* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Starts from the highest byte, so the bytes 10 27 (hex) give 0x2710, which is 10,000. The result
// has room for a width of at most 4.
std::uint32_t Le(const unsigned char* p, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

}  // namespace

void BuildDbfHeader(TDbfBlock& header, int fieldCount, std::uint32_t recordCount, std::uint16_t recordLength) {
    header.fill(0);
    header[0] = DbfVersion;
    // The year is counted from 1900.
    header[1] = 103;  // last update 2003-07-22, on every table
    header[2] = 7;
    header[3] = 22;
    PutLe32(&header[4], recordCount);
    PutLe16(&header[8], DbfHeaderLengthOfFields(fieldCount));
    PutLe16(&header[10], recordLength);
}

void BuildDbfField(TDbfBlock& field, const std::string& name, char type, std::uint8_t length, std::uint8_t decimals,
                   unsigned char padding) {
    field.fill(0);
    // The padding goes in first and the name over it, so a short name is filled out to 11 bytes; a
    // longer one is cut there.
    std::fill_n(field.begin(), 11, padding);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 11), field.begin());
    field[11] = static_cast<unsigned char>(type);
    field[16] = length;
    field[17] = decimals;
}

// Copies the values as they stand; judging them is left to the caller.
TDbfHeader ParseDbfHeader(const TDbfBlock& header) {
    TDbfHeader parsed;
    parsed.Version = header[0];
    parsed.RecordCount = Le(&header[4], 4);
    parsed.HeaderLength = static_cast<std::uint16_t>(Le(&header[8], 2));
    parsed.RecordLength = static_cast<std::uint16_t>(Le(&header[10], 2));
    return parsed;
}

std::vector<unsigned char> DbfTableHead(const std::vector<int>& numbers, std::uint32_t records, TFieldNames names) {
    const int channels = static_cast<int>(numbers.size());
    const unsigned char padding = names == TFieldNames::Portable ? 0 : ' ';
    std::vector<unsigned char> head(DbfHeaderLength(channels));
    TDbfBlock block;
    auto put = [&](int index) { std::copy(block.begin(), block.end(), head.begin() + DbfBlockLength * index); };
    // The field count includes the time column, hence one more than the channels.
    BuildDbfHeader(block, channels + 1, records, DbfRecordLength(channels));
    put(0);
    BuildDbfField(block, TimeFieldName(names), 'C', RecTimeFieldLength, 0, padding);
    put(1);
    for (int i = 0; i < channels; ++i) {
        BuildDbfField(block, ChannelFieldName(numbers[static_cast<std::size_t>(i)], names), 'N', ValueTextLength,
                      ValueTextDecimals, padding);
        // Block 0 is the header and block 1 the time column, so the first channel goes to block 2.
        put(i + 2);
    }
    head.back() = DbfHeaderEnd;
    return head;
}

// Numbers the channels from 1; a negative count is taken as none.
std::vector<unsigned char> DbfTableHead(int channels, std::uint32_t records) {
    std::vector<int> numbers(static_cast<std::size_t>(std::max(channels, 0)));
    for (int n = 1; n <= channels; ++n) numbers[static_cast<std::size_t>(n - 1)] = n;
    return DbfTableHead(numbers, records, TFieldNames::Recorder);
}

}  // namespace conversion
