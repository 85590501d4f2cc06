// The zip container: pieces deflated apart that join into one stream, their
// CRC-32s combined, and archives read back by the tests' own strict reader,
// ZIP64 ones through lowered limits.
#include "ZipArchive.h"
#include "ZipDeflate.h"
#include "ZipReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

using namespace conversion;
using testkit::ReadZip;
using testkit::TZipContents;

namespace {

class TMemorySink final : public TByteSink {
public:
    // Keeps a copy of the bytes, since the caller may use its buffer again after the call.
    bool Write(const void* data, std::size_t count) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        Bytes.insert(Bytes.end(), bytes, bytes + count);
        return true;
    }
    std::vector<unsigned char> Bytes;
};

// Rows of text much alike, as a sheet's, and bytes that do not deflate.
std::string Rows(std::size_t bytes) {
    // Multiplying by 7919 and keeping the last five digits makes the values jump about: k = 13
    // gives 102,947 and so 2947. The markup around them repeats and deflates well.
    std::string text;
    for (int k = 0; text.size() < bytes; ++k)
        text += "<row r=\"" + std::to_string(k) + "\"><c><v>" + std::to_string(k * 7919 % 100'000) + "</v></c></row>";
    // Cut to the exact length, even within a row, so that callers can count on the size.
    text.resize(bytes);
    return text;
}
std::string Noise(std::size_t bytes) {
    // The seed is fixed and the generator's sequence is laid down by the standard, so each run
    // gets the same bytes.
    std::mt19937 random(7);
    std::string text(bytes, '\0');
    for (char& c : text) c = static_cast<char>(random());
    return text;
}

// The inflater is zlib's own, so the joined pieces are judged by a decoder other than the code
// under test.
std::string InflateRaw(const std::string& deflated, bool& ended) {
    z_stream stream{};
    // Negative window bits mean raw deflate, without zlib's header and checksum, as zip members
    // hold it.
    inflateInit2(&stream, -15);
    // 4 MiB is far more than the largest text here, 300,000 bytes. Z_FINISH needs room for the
    // whole output in a single call.
    std::string out(1 << 22, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Both halves matter: the stream must have reached its end mark, and no input may be left
    // behind it. A piece that ended the stream too early would fail the second.
    ended = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_in == 0;
    out.resize(out.size() - stream.avail_out);
    inflateEnd(&stream);
    return out;
}

struct TSplit {
    const char* Name;
    std::string Whole;
    // Offsets in rising order; n cuts make n + 1 pieces. A cut at 0 or at the end makes an empty
    // piece: {0, 299'999, 300'000} gives pieces of 0, 299,999, 1 and 0 bytes.
    std::vector<std::size_t> Cuts;  // where one piece ends and the next begins
};

}  // namespace

TEST(ZipDeflate, PiecesDeflatedApartJoinIntoTheWholeStreamAndItsCrc) {
    const std::string rows = Rows(300'000);
    const std::vector<TSplit> splits = {
        {"one piece", rows, {}},
        {"three pieces", rows, {1000, 150'000}},
        {"an empty first and last piece", rows, {0, 299'999, 300'000}},
        {"nothing at all", "", {}},
        {"bytes that do not deflate", Noise(200'000), {70'000}},
    };
    for (const TSplit& split : splits) {
        SCOPED_TRACE(split.Name);
        // Each piece on a deflater of its own but the first two, which share
        // one: a stream's state carries nothing from one piece to the next.
        TPieceDeflater shared, other;
        std::string joined;
        // 0 is the CRC-32 of no bytes, so the first combination gives the first piece's own.
        std::uint32_t crc = 0;
        std::size_t from = 0;
        for (std::size_t p = 0; p <= split.Cuts.size(); ++p) {
            const std::size_t to = p < split.Cuts.size() ? split.Cuts[p] : split.Whole.size();
            const bool last = p == split.Cuts.size();
            std::string out(TPieceDeflater::Bound(to - from), '\0');
            // Only the last piece may end the stream. The others have to stop on a byte boundary
            // with the stream still open, since their bytes are simply put one after another.
            const std::size_t n = (p < 2 ? shared : other).Deflate(split.Whole.data() + from, to - from, last, out.data());
            ASSERT_LE(n, out.size());
            joined.append(out, 0, n);
            // The length is that of the right-hand piece before deflating: the sum so far is moved
            // on by that many bytes before the new one is joined in. An empty piece leaves it
            // unchanged.
            crc = ZipCrc32Combine(crc, ZipCrc32(split.Whole.data() + from, to - from), to - from);
            from = to;
        }
        bool ended = false;
        EXPECT_EQ(InflateRaw(joined, ended), split.Whole);
        EXPECT_TRUE(ended) << "the last piece ends the stream, and nothing follows";
        EXPECT_EQ(crc, crc32_z(0, reinterpret_cast<const Bytef*>(split.Whole.data()), split.Whole.size()));
    }
}

TEST(ZipDeflate, CrcsCombineOverRunsLongerThanZlibCountsAtOnce) {
    // Where zlib's offsets are 64 bits wide it combines any length at once;
    // the combination in parts must agree.
    if constexpr (sizeof(z_off_t) >= 8) {
        // The lengths are 2^30, one more, and 5 × 2^30 + 12,345, which is past 32 bits. No data of
        // that size is needed, because the result depends only on the two sums and the length.
        for (const std::uint64_t length : {std::uint64_t{1} << 30, (std::uint64_t{1} << 30) + 1,
                                           (std::uint64_t{5} << 30) + 12'345}) {
            EXPECT_EQ(ZipCrc32Combine(0x12345678u, 0x9ABCDEF0u, length),
                      crc32_combine(0x12345678u, 0x9ABCDEF0u, static_cast<z_off_t>(length)))
                << length;
        }
    } else {
        GTEST_SKIP() << "zlib's offsets are 32 bits wide here";
    }
}

namespace {

// Three members: two small, one of several pieces; written with `limits`.
TZipContents WriteAndRead(const TZipLimits& limits, std::vector<unsigned char>* bytes = nullptr) {
    TMemorySink sink;
    TZipWriter zip(sink, limits);
    TPieceDeflater deflater;
    EXPECT_TRUE(zip.AddMember("a.xml", "<a/>", deflater));
    EXPECT_TRUE(zip.AddMember("folder/empty.xml", "", deflater));
    const std::string rows = Rows(100'000);
    // The sizes are not known when the member begins, so it is given an upper bound, 200,000 here.
    // The local header is written first, and this bound decides whether it is a ZIP64 one.
    EXPECT_TRUE(zip.BeginMember("folder/rows.xml", 2 * rows.size()));
    // Pieces of 30,000, 30,000, 30,000 and 10,000 bytes; the last is the one that reaches the end
    // of the text and closes the stream.
    for (std::size_t from = 0; from < rows.size(); from += 30'000) {
        const std::size_t count = std::min<std::size_t>(30'000, rows.size() - from);
        std::string out(TPieceDeflater::Bound(count), '\0');
        const std::size_t n = deflater.Deflate(rows.data() + from, count, from + count == rows.size(), out.data());
        // The sum and count are those of the text, not of the deflated bytes, as zip records them.
        EXPECT_TRUE(zip.AddDeflated(out.data(), n, ZipCrc32(rows.data() + from, count), count));
    }
    EXPECT_TRUE(zip.EndMember());
    EXPECT_TRUE(zip.Finish());
    // The writer's own count gives the offsets it records, so it must agree with what the sink
    // received.
    EXPECT_EQ(zip.Size(), sink.Bytes.size());
    if (bytes != nullptr) *bytes = sink.Bytes;
    return ReadZip(sink.Bytes);
}

}  // namespace

TEST(ZipArchive, MembersReadBackWithTheirNamesBytesAndFixedTimes) {
    const TZipContents zip = WriteAndRead({});
    ASSERT_EQ(zip.Failure, "");
    ASSERT_EQ(zip.Entries.size(), 3u);
    EXPECT_EQ(zip.Entries[0].Name, "a.xml");
    EXPECT_EQ(zip.Entries[0].Data, "<a/>");
    EXPECT_EQ(zip.Entries[1].Name, "folder/empty.xml");
    EXPECT_EQ(zip.Entries[1].Data, "");
    EXPECT_EQ(zip.Entries[2].Data, Rows(100'000));
    for (const auto& entry : zip.Entries) {
        SCOPED_TRACE(entry.Name);
        EXPECT_EQ(entry.Time, 0) << "00:00:00";
        // A zip date holds the day in its low 5 bits and the month in the 4 above, with years from
        // 1980: 1 × 32 + 1 = 0x21. A clock's time here would make each run's bytes differ.
        EXPECT_EQ(entry.Date, 0x21) << "1980-01-01";
        EXPECT_FALSE(entry.LocalZip64 || entry.CentralZip64) << "nothing is ZIP64 that need not be";
    }
    EXPECT_FALSE(zip.Zip64End);
}

TEST(ZipArchive, ValuesPastTheFieldsGoIntoZip64Records) {
    struct TCase {
        const char* Name;
        TZipLimits Limits;
        bool Zip64End;
    };
    // 2 × 100,000 bytes may reach the rows' member's limit of 150,000; 40
    // bytes puts every offset but the first past its field, and the small
    // members' sizes stay below it.
    const TCase cases[] = {
        {"a large member", {150'000, 0xFFFF}, false},
        {"offsets and sizes", {40, 0xFFFF}, true},
        {"the count of members", {0xFFFF'FFFF, 3}, true},
    };
    // Three members at a limit of 3 already need the end record: the limit itself counts as past
    // the field, since in a zip the field's highest value is the mark for ZIP64.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TZipContents zip = WriteAndRead(c.Limits);
        ASSERT_EQ(zip.Failure, "");
        ASSERT_EQ(zip.Entries.size(), 3u);
        EXPECT_EQ(zip.Entries[2].Data, Rows(100'000));
        EXPECT_EQ(zip.Zip64End, c.Zip64End);
    }
    const TZipContents large = WriteAndRead({150'000, 0xFFFF});
    EXPECT_TRUE(large.Entries[2].LocalZip64 && large.Entries[2].CentralZip64);
    EXPECT_FALSE(large.Entries[0].LocalZip64 || large.Entries[0].CentralZip64);
    const TZipContents offsets = WriteAndRead({40, 0xFFFF});
    EXPECT_FALSE(offsets.Entries[0].CentralZip64) << "the first member is at offset 0";
    // A local header holds no offset, so an offset past its field shows in the central directory
    // alone. The second member begins after 30 bytes of header, 5 of name and the first one's
    // data, which is past 40.
    EXPECT_TRUE(offsets.Entries[1].CentralZip64 && !offsets.Entries[1].LocalZip64) << "its offset only";
}

TEST(ZipArchive, TheSameMembersMakeTheSameBytes) {
    std::vector<unsigned char> first, second;
    WriteAndRead({}, &first);
    WriteAndRead({}, &second);
    EXPECT_EQ(first, second);
}

TEST(ZipArchive, AMemberThatOutgrowsWhatItWasBegunWithIsAFault) {
    TMemorySink sink;
    TZipWriter zip(sink, {1000, 0xFFFF});
    // The bound of 10 is below the limit of 1000, so the member is begun without ZIP64.
    ASSERT_TRUE(zip.BeginMember("small.xml", 10));
    // Noise hardly shrinks, so its 2000 bytes pass the limit both before and after deflating.
    const std::string noise = Noise(2000);
    std::string out(TPieceDeflater::Bound(noise.size()), '\0');
    TPieceDeflater deflater;
    const std::size_t n = deflater.Deflate(noise.data(), noise.size(), true, out.data());
    // Its data descriptor has no room for the sizes: the archive would be broken.
    EXPECT_THROW(zip.AddDeflated(out.data(), n, ZipCrc32(noise.data(), noise.size()), noise.size()), std::length_error);
}

TEST(ZipArchive, AFailedWriteIsReported) {
    class TFailingSink final : public TByteSink {
    public:
        bool Write(const void*, std::size_t) override { return false; }
    } sink;
    TZipWriter zip(sink);
    TPieceDeflater deflater;
    // The very first write is refused, and AddMember has to pass that on as its result.
    EXPECT_FALSE(zip.AddMember("a.xml", "<a/>", deflater));
}
