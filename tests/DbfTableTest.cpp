/*
 * Pins the table format byte by byte: single 32-byte blocks are compared with literal bytes, then
 * whole heads are checked for their lengths, names and terminator. Lengths and sizes computed by
 * the helper functions must agree with what the head itself says, and a parsed header must return
 * what was written.
 */
#include "DbfTable.h"

#include <gtest/gtest.h>

using namespace conversion;

namespace {
std::vector<unsigned char> Bytes(const TDbfBlock& block) { return {block.begin(), block.end()}; }
std::vector<unsigned char> Zeros(std::size_t n) { return std::vector<unsigned char>(n, 0); }
// Joins runs of bytes, so an expected block can be written as its meaningful parts with zeros
// between them.
std::vector<unsigned char> Cat(std::initializer_list<std::vector<unsigned char>> parts) {
    std::vector<unsigned char> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}
}  // namespace

// The name fills 11 bytes and the type letter is byte 11. Length and decimals follow at bytes 16
// and 17, so 0x18 is a width of 24 and 0x0C, 0x04 is 12 with 4 decimals.
TEST(DbfTable, FieldDescriptorsArePaddedWithSpaces) {
    TDbfBlock field;
    BuildDbfField(field, "Rec Time", 'C', 24, 0);
    EXPECT_EQ(Bytes(field), Cat({{0x52, 0x65, 0x63, 0x20, 0x54, 0x69, 0x6D, 0x65, 0x20, 0x20, 0x20, 0x43},
                                 Zeros(4), {0x18, 0x00}, Zeros(14)}));
    BuildDbfField(field, "CH 1", 'N', 12, 4);
    EXPECT_EQ(Bytes(field), Cat({{0x43, 0x48, 0x20, 0x31, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x4E},
                                 Zeros(4), {0x0C, 0x04}, Zeros(14)}));
}

// Numbers are stored lowest byte first, which the count 0x01020304 makes visible. 13 fields give a
// header length of 32 * 13 + 33 = 449, or 0x01C1. The three date bytes after the version depend on
// no argument.
TEST(DbfTable, HeaderCarriesCountsAndAFixedDate) {
    TDbfBlock header;
    BuildDbfHeader(header, 13, 0x01020304, 169);
    EXPECT_EQ(Bytes(header), Cat({{0x03, 0x67, 0x07, 0x16, 0x04, 0x03, 0x02, 0x01, 0xC1, 0x01, 0xA9, 0x00}, Zeros(20)}));
}

// A head is 32 bytes plus 32 per field plus the terminator, and the time is always a field: even
// without channels it has 65 bytes and records of 25.
TEST(DbfTable, HeadHoldsOneDescriptorPerFieldAndTheTerminator) {
    struct Row {
        int Channels;
        std::size_t HeaderLength, RecordLength;
    } const rows[] = {{0, 65, 25}, {1, 97, 37}, {12, 449, 169}};
    for (const Row& row : rows) {
        const std::vector<unsigned char> head = DbfTableHead(row.Channels, 7);
        ASSERT_EQ(head.size(), row.HeaderLength);
        EXPECT_EQ(head[8] | head[9] << 8, static_cast<int>(row.HeaderLength));
        EXPECT_EQ(head[10] | head[11] << 8, static_cast<int>(row.RecordLength));
        EXPECT_EQ(head.back(), 0x0D);
        EXPECT_EQ(DbfTableSize(row.Channels, 7), row.HeaderLength + 7 * row.RecordLength + 1);
    }
    const std::vector<unsigned char> head = DbfTableHead(12, 0);
    // Thirteen blocks come before CH 12: the header, the time and channels 1 to 11.
    EXPECT_EQ(std::string(head.begin() + 32 * 13, head.begin() + 32 * 13 + 11), "CH 12      ");
    // The size has to be computed in 64 bits, because the largest record count would overflow 32.
    EXPECT_EQ(DbfTableSize(12, 0xFFFFFFFFu), 449 + 169ull * 0xFFFFFFFFull + 1);  // past 4 GiB
}

// Channels 3 and 12 become the first and second columns but keep their own numbers in the names.
TEST(DbfTable, HeadOfSomeChannelsNamesThemByTheirRecordingNumbers) {
    struct Row {
        TFieldNames Names;
        // The portable names are padded with zero bytes, so the strings need an explicit length;
        // otherwise they would end at the first zero.
        std::string Time, Channel;
    } const rows[] = {{TFieldNames::Recorder, std::string("Rec Time   "), std::string("CH 12      ")},
                      {TFieldNames::Portable, std::string("REC_TIME\0\0\0", 11), std::string("CH_12\0\0\0\0\0\0", 11)}};
    for (const Row& row : rows) {
        const std::vector<unsigned char> head = DbfTableHead({3, 12}, 5, row.Names);
        ASSERT_EQ(head.size(), DbfHeaderLength(2));
        EXPECT_EQ(head[10] | head[11] << 8, DbfRecordLength(2));
        EXPECT_EQ(std::string(head.begin() + 32, head.begin() + 32 + 11), row.Time);
        // Offset 96 skips the header, the time and channel 3, which puts channel 12 third among
        // the descriptors.
        EXPECT_EQ(std::string(head.begin() + 96, head.begin() + 96 + 11), row.Channel);
        EXPECT_EQ(head[96 + 11], 'N');
        EXPECT_EQ(head.back(), 0x0D);
    }
    EXPECT_EQ(DbfTableHead({1, 2, 3}, 9, TFieldNames::Recorder), DbfTableHead(3, 9)) << "all channels: the plain head";
}

TEST(DbfTable, HeaderIsReadBackAsWritten) {
    for (const int channels : {0, 1, 12}) {
        // The largest count has all four bytes set, so one lost in writing or parsing would show,
        // as would an end position cut to 32 bits.
        for (const std::uint32_t records : {0u, 7u, 0xFFFFFFFFu}) {
            const std::vector<unsigned char> head = DbfTableHead(channels, records);
            TDbfBlock block;
            std::copy_n(head.begin(), block.size(), block.begin());
            const TDbfHeader header = ParseDbfHeader(block);
            EXPECT_EQ(header.Version, DbfVersion);
            EXPECT_EQ(header.RecordCount, records);
            EXPECT_EQ(header.HeaderLength, DbfHeaderLength(channels));
            EXPECT_EQ(header.RecordLength, DbfRecordLength(channels));
            EXPECT_EQ(header.RecordsEnd() + 1, DbfTableSize(channels, records)) << "the 0x1A after the records";
        }
    }
}
