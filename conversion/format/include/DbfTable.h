// The dBase III table (.dbf) the converter writes, little-endian, front to
// back: 32-byte header, one 32-byte descriptor per field, 0x0D, the
// records, 0x1A. Field 1 is "Rec Time" (C, 24), then "CH 1" ... "CH N"
// (N, 12, 4 decimals). A record is 0x20, the 24-byte time text and 12
// bytes per channel.
#pragma once

#include "FieldNames.h"
#include "ValueText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace conversion {

// The header and each field descriptor take one block.
constexpr int DbfBlockLength = 32;
using TDbfBlock = std::array<unsigned char, DbfBlockLength>;

constexpr unsigned char DbfVersion = 0x03;  // dBase III without a memo file
constexpr unsigned char DbfHeaderEnd = 0x0D;
constexpr unsigned char DbfFileEnd = 0x1A;
constexpr unsigned char DbfRecordNotDeleted = 0x20;
constexpr int RecTimeFieldLength = 24;

// Header: type 0x03, last update always 2003-07-22, record count, header
// length 32 × fields + 33 (16 bits), record length.
void BuildDbfHeader(TDbfBlock& header, int fieldCount, std::uint32_t recordCount, std::uint16_t recordLength);
// Descriptor: name padded to 11 bytes with `padding`, type letter, length, decimals.
void BuildDbfField(TDbfBlock& field, const std::string& name, char type, std::uint8_t length, std::uint8_t decimals,
                   unsigned char padding = ' ');

// What a header says: byte 0 the version, 4-7 the record count, 8-9 the
// header length, 10-11 the record length.
struct TDbfHeader {
    unsigned char Version = 0;
    std::uint32_t RecordCount = 0;
    std::uint16_t HeaderLength = 0;
    std::uint16_t RecordLength = 0;
    // Where the records end; a 0x1A may follow.
    std::uint64_t RecordsEnd() const { return HeaderLength + std::uint64_t{RecordCount} * RecordLength; }
};
TDbfHeader ParseDbfHeader(const TDbfBlock& header);

// Where the fields of a record start: the status byte, "Rec Time", then
// channel i's value text (i from 0).
constexpr int DbfRecTimeOffset = 1;
constexpr std::size_t DbfValueOffset(int channel) {
    return std::size_t{DbfRecTimeOffset} + RecTimeFieldLength + std::size_t(channel) * ValueTextLength;
}
constexpr std::uint16_t DbfRecordLength(int channels) { return static_cast<std::uint16_t>(DbfValueOffset(channels)); }
// The header, the descriptors of `fields` fields and the 0x0D after them.
constexpr std::uint16_t DbfHeaderLengthOfFields(int fields) {
    return static_cast<std::uint16_t>(DbfBlockLength * (fields + 1) + 1);
}
constexpr std::uint16_t DbfHeaderLength(int channels) { return DbfHeaderLengthOfFields(channels + 1); }
constexpr std::uint64_t DbfTableSize(int channels, std::uint32_t records) {
    return DbfHeaderLength(channels) + std::uint64_t{records} * DbfRecordLength(channels) + 1;
}

// Header, descriptors and the 0x0D that ends them, of a table of `records`
// records that holds the channels of recording numbers `numbers` (from 1,
// ascending) under `names`: the recorder's padded with spaces, the
// portable ones with zero bytes, which no reader keeps.
std::vector<unsigned char> DbfTableHead(const std::vector<int>& numbers, std::uint32_t records, TFieldNames names);
// The plain table's: all `channels` channels, the recorder's names.
std::vector<unsigned char> DbfTableHead(int channels, std::uint32_t records);

}  // namespace conversion
