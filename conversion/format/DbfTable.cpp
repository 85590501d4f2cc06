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

}  // namespace

void BuildDbfHeader(TDbfBlock& header, int fieldCount, std::uint32_t recordCount, std::uint16_t recordLength) {
    header.fill(0);
    header[0] = 0x03;
    header[1] = 103;  // last update 2003-07-22, on every table
    header[2] = 7;
    header[3] = 22;
    PutLe32(&header[4], recordCount);
    PutLe16(&header[8], DbfHeaderLengthOfFields(fieldCount));
    PutLe16(&header[10], recordLength);
}

void BuildDbfField(TDbfBlock& field, const std::string& name, char type, std::uint8_t length, std::uint8_t decimals) {
    field.fill(0);
    std::fill_n(field.begin(), 11, ' ');
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 11), field.begin());
    field[11] = static_cast<unsigned char>(type);
    field[16] = length;
    field[17] = decimals;
}

std::vector<unsigned char> DbfTableHead(int channels, std::uint32_t records) {
    std::vector<unsigned char> head(DbfHeaderLength(channels));
    TDbfBlock block;
    auto put = [&](int index) { std::copy(block.begin(), block.end(), head.begin() + DbfBlockLength * index); };
    BuildDbfHeader(block, channels + 1, records, DbfRecordLength(channels));
    put(0);
    BuildDbfField(block, "Rec Time", 'C', RecTimeFieldLength, 0);
    put(1);
    for (int n = 1; n <= channels; ++n) {
        BuildDbfField(block, "CH " + std::to_string(n), 'N', ValueTextLength, ValueTextDecimals);
        put(n + 1);
    }
    head.back() = DbfHeaderEnd;
    return head;
}

}  // namespace conversion
