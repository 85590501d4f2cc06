/*
 * Checks a zip archive held in memory by walking it from its end, and hands the first broken rule
 * to the caller as text. ReadZip calls Read, whose checks throw TBad through Require. Read takes
 * the directory's place from the end records, then goes through the directory entry by entry; for
 * each entry it goes to the local header, inflates the data and compares the data descriptor. Two
 * positions advance together, one in the directory and one through the members, and both must
 * finish exactly where the next structure begins, so stray bytes between structures are failures
 * too.
 */
#include "ZipReader.h"

#include <zlib.h>

#include <stdexcept>

namespace testkit {
namespace {

// A type of its own, so that ReadZip turns only the reader's own findings into text; other
// exceptions, such as a failed allocation, pass through it.
struct TBad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Require(bool ok, const std::string& what) {
    if (!ok) throw TBad(what);
}

// A view of the archive that keeps a reference, so the vector must outlive it. Le and Text compare
// their range with the size before reading, while At checks nothing and leaves that to its caller,
// as Inflate does in its first line.
class TBytes {
public:
    explicit TBytes(const std::vector<unsigned char>& bytes) : Bytes(bytes) {}
    std::uint64_t Le(std::uint64_t at, int width) const {
        Require(at + static_cast<std::uint64_t>(width) <= Bytes.size(), "a record runs past the end of the archive");
        std::uint64_t value = 0;
        // Zip numbers are little-endian, so the loop starts at the highest byte: the bytes 50 4B
        // 01 02 give 0x02014B50. A width of 8 just fills the result.
        for (int i = width - 1; i >= 0; --i) value = value << 8 | Bytes[at + static_cast<std::uint64_t>(i)];
        return value;
    }
    std::string Text(std::uint64_t at, std::uint64_t length) const {
        Require(at + length <= Bytes.size(), "a name runs past the end of the archive");
        return std::string(reinterpret_cast<const char*>(Bytes.data() + at), length);
    }
    std::uint64_t Size() const { return Bytes.size(); }
    const unsigned char* At(std::uint64_t at) const { return Bytes.data() + at; }

private:
    const std::vector<unsigned char>& Bytes;
};

// Inflates `count` bytes starting at `at`. The deflate stream must fill that range exactly: one
// that needs more input and one that stops early both throw.
std::string Inflate(const TBytes& bytes, std::uint64_t at, std::uint64_t count) {
    Require(at + count <= bytes.Size(), "a member's data runs past the end of the archive");
    z_stream stream{};
    // Negative window bits select raw deflate, without zlib's header and checksum, which is how
    // zip stores a member. 15 is the largest window, so a stream made with any window size can be
    // read.
    Require(inflateInit2(&stream, -15) == Z_OK, "inflateInit2 failed");
    std::string out;
    stream.next_in = const_cast<Bytef*>(bytes.At(at));
    stream.avail_in = static_cast<uInt>(count);
    int result = Z_OK;
    char buffer[1 << 16];
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // What inflate left unused of the buffer is not output: with 65000 of the 65536 bytes
        // still free, 536 are appended.
        out.append(buffer, sizeof buffer - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    // The count is saved and the stream released before the checks below, because a Require that
    // throws would otherwise leave zlib's memory allocated.
    const uInt left = stream.avail_in;
    inflateEnd(&stream);
    Require(result == Z_STREAM_END, "a member's deflate stream does not end where its data does");
    Require(left == 0, "bytes follow the end of a member's deflate stream");
    return out;
}

// The fields of a ZIP64 extra field (id 1) in `extra`, in order.
std::vector<std::uint64_t> Zip64Fields(const TBytes& bytes, std::uint64_t at, std::uint64_t length, bool& found) {
    std::vector<std::uint64_t> fields;
    // Reported apart from the values, because a field of id 1 with size 0 is present and yet
    // yields an empty vector.
    found = false;
    for (std::uint64_t end = at + length; at < end;) {
        const std::uint64_t id = bytes.Le(at, 2), size = bytes.Le(at + 2, 2);
        // Le only guards the end of the archive; this keeps a field from reaching into whatever
        // follows the extra data of its own entry.
        Require(at + 4 + size <= end, "an extra field runs past its entry");
        if (id == 1) {
            Require(size % 8 == 0, "a ZIP64 extra field is not of 8-byte values");
            found = true;
            for (std::uint64_t k = 0; k < size; k += 8) fields.push_back(bytes.Le(at + 4 + k, 8));
        }
        // Fields of other ids are stepped over by their 4 bytes of id and size plus their content.
        // With a 20-byte extra holding id 1 and size 16, two values are read and the loop ends
        // exactly at `end`.
        at += 4 + size;
    }
    return fields;
}

TZipContents Read(const std::vector<unsigned char>& raw) {
    const TBytes bytes(raw);
    TZipContents contents;
    Require(bytes.Size() >= 22, "too short for an end record");
    // An end record without a comment is 22 bytes long, so it is looked for in this one place and
    // not searched for backwards.
    const std::uint64_t end = bytes.Size() - 22;
    Require(bytes.Le(end, 4) == 0x06054B50, "no end record at the end (or a comment after it)");
    Require(bytes.Le(end + 4, 2) == 0 && bytes.Le(end + 6, 2) == 0, "the end record names other disks");
    std::uint64_t count = bytes.Le(end + 10, 2), directorySize = bytes.Le(end + 12, 4),
                  directoryOffset = bytes.Le(end + 16, 4);
    Require(bytes.Le(end + 8, 2) == count, "the end record's counts differ");
    Require(bytes.Le(end + 20, 2) == 0, "the archive has a comment");
    std::uint64_t directoryEnd = end;
    // The ZIP64 locator takes the 20 bytes before the end record. The comparison comes first
    // because `end - 20` is unsigned and would wrap in a smaller archive.
    if (end >= 20 && bytes.Le(end - 20, 4) == 0x07064B50) {
        contents.Zip64End = true;
        Require(bytes.Le(end - 16, 4) == 0 && bytes.Le(end - 4, 4) == 1, "the ZIP64 locator names other disks");
        const std::uint64_t end64 = bytes.Le(end - 12, 8);
        // The ZIP64 end record is 56 bytes: 12 for its signature and size field, and the 44 that
        // this size field must state. With the end record at 1000, the locator is at 980 and this
        // record must be at 924.
        Require(end64 + 56 == end - 20, "the ZIP64 end record is not right before its locator");
        Require(bytes.Le(end64, 4) == 0x06064B50, "no ZIP64 end record where the locator says");
        Require(bytes.Le(end64 + 4, 8) == 44, "the ZIP64 end record's size is not 44");
        Require(bytes.Le(end64 + 16, 4) == 0 && bytes.Le(end64 + 20, 4) == 0, "the ZIP64 end record names other disks");
        const std::uint64_t count64 = bytes.Le(end64 + 32, 8);
        Require(bytes.Le(end64 + 24, 8) == count64, "the ZIP64 end record's counts differ");
        // A short field holds either its marker or the same number as the 64-bit one, and the
        // 64-bit one is used. A count of 0xFFFF beside 70000 gives 70000, 3 beside 3 gives 3, and
        // 3 beside 4 fails.
        const auto take = [](std::uint64_t value, std::uint64_t marker, std::uint64_t value64) {
            Require(value == marker || value == value64, "the end records disagree");
            return value64;
        };
        count = take(count, 0xFFFF, count64);
        directorySize = take(directorySize, 0xFFFFFFFF, bytes.Le(end64 + 40, 8));
        directoryOffset = take(directoryOffset, 0xFFFFFFFF, bytes.Le(end64 + 48, 8));
        // With ZIP64 records the directory has to stop at the first of them, not at the ordinary
        // end record.
        directoryEnd = end64;
    } else {
        Require(count != 0xFFFF && directorySize != 0xFFFFFFFF && directoryOffset != 0xFFFFFFFF,
                "the end record has ZIP64 markers but there is no ZIP64 end record");
    }
    Require(directoryOffset + directorySize == directoryEnd, "the central directory does not end at the end records");

    std::uint64_t at = directoryOffset;
    std::uint64_t expectedLocal = 0;  // members follow each other from the start
    for (std::uint64_t k = 0; k < count; ++k) {
        Require(bytes.Le(at, 4) == 0x02014B50, "no central directory entry where one should be");
        TZipEntry entry;
        entry.VersionNeeded = static_cast<std::uint16_t>(bytes.Le(at + 6, 2));
        const std::uint64_t flags = bytes.Le(at + 8, 2), method = bytes.Le(at + 10, 2);
        entry.Time = static_cast<std::uint16_t>(bytes.Le(at + 12, 2));
        entry.Date = static_cast<std::uint16_t>(bytes.Le(at + 14, 2));
        const std::uint64_t crc = bytes.Le(at + 16, 4);
        std::uint64_t deflated = bytes.Le(at + 20, 4), size = bytes.Le(at + 24, 4);
        const std::uint64_t nameLength = bytes.Le(at + 28, 2), extraLength = bytes.Le(at + 30, 2),
                            commentLength = bytes.Le(at + 32, 2);
        std::uint64_t local = bytes.Le(at + 42, 4);
        entry.Name = bytes.Text(at + 46, nameLength);
        bool found = false;
        const std::vector<std::uint64_t> fields = Zip64Fields(bytes, at + 46 + nameLength, extraLength, found);
        entry.CentralZip64 = found;
        std::size_t field = 0;
        // The order matters: the extra field holds values only for the fields set to the marker,
        // in the sequence size, deflated size, local offset. If the offset alone is a marker, the
        // single value goes to it.
        for (std::uint64_t* value : {&size, &deflated, &local}) {
            if (*value != 0xFFFFFFFF) continue;
            Require(field < fields.size(), "a ZIP64 marker without its value in the extra field");
            *value = fields[field++];
        }
        Require(field == fields.size(), "a ZIP64 extra field with values for no marker");
        // The ZIP64 field of the directory entry decides the version; one in the local header
        // alone leaves it at 20.
        Require(entry.VersionNeeded == (found ? 45 : 20), "version needed is not 2.0, or 4.5 with ZIP64");
        Require(method == 8, "a member is not deflated");
        Require(local == expectedLocal, "a member does not follow the one before");
        // `at` already points to the next directory entry from here on; the rest of the loop works
        // from `local`.
        at += 46 + nameLength + extraLength + commentLength;

        // The local header, against the central directory.
        Require(bytes.Le(local, 4) == 0x04034B50, "no local header where the central directory says");
        Require(bytes.Le(local + 6, 2) == flags && bytes.Le(local + 8, 2) == method &&
                    bytes.Le(local + 10, 2) == entry.Time && bytes.Le(local + 12, 2) == entry.Date,
                "a local header differs from its central directory entry");
        const std::uint64_t localName = bytes.Le(local + 26, 2), localExtra = bytes.Le(local + 28, 2);
        Require(bytes.Text(local + 30, localName) == entry.Name, "a local header has another name");
        bool localFound = false;
        const std::vector<std::uint64_t> localFields = Zip64Fields(bytes, local + 30 + localName, localExtra, localFound);
        entry.LocalZip64 = localFound;
        Require(flags == 0x0008, "a member without a data descriptor (or with other flags)");
        Require(bytes.Le(local + 14, 4) == 0, "a local header with a CRC before its data");
        // The sizes are not known yet when this header is written, so it holds zeros, or markers
        // backed by two zero values in its ZIP64 field. The true sizes come from the directory.
        const std::uint64_t localSizes = localFound ? 0xFFFFFFFF : 0;
        Require(bytes.Le(local + 18, 4) == localSizes && bytes.Le(local + 22, 4) == localSizes,
                "a local header with sizes before its data");
        Require(localFields == std::vector<std::uint64_t>(localFound ? 2 : 0, 0), "a local ZIP64 field that is not zero");
        const std::uint64_t data = local + 30 + localName + localExtra;
        entry.Data = Inflate(bytes, data, deflated);
        Require(entry.Data.size() == size, "a member's size is not its inflated size");
        Require(crc32_z(0, reinterpret_cast<const Bytef*>(entry.Data.data()), entry.Data.size()) == crc,
                "a member's CRC-32 is not that of its bytes");

        // Its data descriptor, with the signature, 8-byte sizes after a ZIP64
        // local header.
        std::uint64_t descriptor = data + deflated;
        Require(bytes.Le(descriptor, 4) == 0x08074B50, "no data descriptor after a member");
        const int width = localFound ? 8 : 4;
        Require(bytes.Le(descriptor + 4, 4) == crc && bytes.Le(descriptor + 8, width) == deflated &&
                    bytes.Le(descriptor + 8 + static_cast<std::uint64_t>(width), width) == size,
                "a data descriptor differs from the central directory");
        // The descriptor takes 8 bytes and two sizes, 16 or 24 in all. A first member with a
        // 5-byte name, no extra and 100 deflated bytes has its data at 35 and its descriptor at
        // 135, so the next must start at 151.
        expectedLocal = descriptor + 8 + 2 * static_cast<std::uint64_t>(width);
        contents.Entries.push_back(std::move(entry));
    }
    Require(at == directoryOffset + directorySize, "the central directory holds more than its entries");
    // In an archive without members this still holds only if the directory starts at 0.
    Require(expectedLocal == directoryOffset, "bytes between the last member and the central directory");
    return contents;
}

}  // namespace

// A failed archive returns nothing but its text: the entries read before the fault are dropped, so
// callers should look at Failure first.
TZipContents ReadZip(const std::vector<unsigned char>& bytes) {
    try {
        return Read(bytes);
    } catch (const TBad& bad) {
        TZipContents failed;
        failed.Failure = bad.what();
        return failed;
    }
}

}  // namespace testkit
