/*
 * Tells whether a file is a workbook that names this program as its application. It works through
 * the ZIP archive from the end: FindDirectory locates the central directory, ReadMember looks up
 * the properties part there and reads its stored bytes, and Unpack turns them into text to search.
 * A failure at any step simply means "not ours", so a damaged or foreign file gives false and not
 * an error.
 */
#include "OwnWorkbook.h"

#include "WorkbookParts.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace conversion {

// IsOwnWorkbook looks for exactly this name, so after a change here, files that carry the old one
// are no longer recognised.
const char* const WorkbookApplication = "his2dbf";

namespace {

// The signatures are compared as little-endian numbers: 0x06054b50 stands in the file as 50 4b 05
// 06, beginning with "PK".
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t LocalSignature = 0x04034b50;
// The lengths of the records' fixed parts; names, extra fields and comments come after these and
// are added where they are needed.
constexpr std::size_t EndBytes = 22;
constexpr std::size_t Zip64LocatorBytes = 20;
constexpr std::size_t Zip64EndBytes = 56;
constexpr std::size_t CentralBytes = 46;
constexpr std::size_t LocalBytes = 30;
// The properties part is far smaller; the directory's entries before it are
// the few parts written first.
constexpr std::uint32_t MostPropertiesBytes = 4096;
// 65,536 bytes. A member whose entry lies beyond them is not found.
constexpr std::uint64_t MostDirectoryRead = 64 << 10;

std::uint64_t Le(const unsigned char* bytes, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// A short read is a failure too, so the callers never look at bytes that were not filled.
bool ReadExactly(const host::TInputFile& file, std::uint64_t offset, void* buffer, std::size_t count) {
    return file.ReadAt(offset, buffer, count) == static_cast<std::int64_t>(count);
}

// Where the central directory starts and how long it is, from the end
// records: the archives written here have no comment after them.
bool FindDirectory(const host::TInputFile& file, std::uint64_t size, std::uint64_t& offset, std::uint64_t& length) {
    unsigned char end[EndBytes];
    // The size is tested first, as the unsigned subtraction would wrap for a shorter file. The
    // record is expected in exactly the last 22 bytes, so an archive with a trailing comment is
    // refused.
    if (size < EndBytes || !ReadExactly(file, size - EndBytes, end, EndBytes) || Le(end, 4) != EndSignature)
        return false;
    offset = Le(end + 16, 4);
    length = Le(end + 12, 4);
    // All ones in either field means that the value is held in the ZIP64 records instead.
    if (offset != 0xFFFF'FFFF && length != 0xFFFF'FFFF) return true;
    unsigned char locator[Zip64LocatorBytes];
    unsigned char zip64[Zip64EndBytes];
    // The locator stands right before the end record and gives, at its byte 8, where the ZIP64 end
    // record starts.
    if (size < EndBytes + Zip64LocatorBytes ||
        !ReadExactly(file, size - EndBytes - Zip64LocatorBytes, locator, sizeof locator) ||
        Le(locator, 4) != Zip64LocatorSignature || !ReadExactly(file, Le(locator + 8, 8), zip64, sizeof zip64) ||
        Le(zip64, 4) != Zip64EndSignature)
        return false;
    length = Le(zip64 + 40, 8);
    offset = Le(zip64 + 48, 8);
    return true;
}

// The raw bytes of the member `name`, as stored, and how it is stored.
bool ReadMember(const host::TInputFile& file, std::uint64_t directory, std::uint64_t length, const std::string& name,
                std::vector<unsigned char>& stored, std::uint64_t& method, std::uint64_t& rawBytes) {
    // The length comes from the file, so it is capped before it sets the size of the buffer.
    std::vector<unsigned char> entries(static_cast<std::size_t>(std::min(length, MostDirectoryRead)));
    const std::int64_t read = file.ReadAt(directory, entries.data(), entries.size());
    if (read < 0) return false;
    entries.resize(static_cast<std::size_t>(read));
    for (std::size_t at = 0; at + CentralBytes <= entries.size();) {
        const unsigned char* entry = entries.data() + at;
        if (Le(entry, 4) != CentralSignature) return false;
        const std::size_t nameLength = Le(entry + 28, 2);
        // A whole entry is its fixed part, name, extra field and comment: 46 + 16 + 0 + 0 = 62
        // bytes for a 16-letter name alone.
        const std::size_t skip = CentralBytes + nameLength + Le(entry + 30, 2) + Le(entry + 32, 2);
        if (at + CentralBytes + nameLength > entries.size()) return false;
        // The extra field is read from the buffer below, so the entry has to be there in full; one
        // cut off by the read limit ends the search.
        if (at + skip > entries.size()) return false;
        if (nameLength == name.size() && std::memcmp(entry + CentralBytes, name.data(), nameLength) == 0) {
            rawBytes = Le(entry + 24, 4);
            std::uint64_t deflated = Le(entry + 20, 4);
            std::uint64_t local = Le(entry + 42, 4);
            // What does not fit its field is in the ZIP64 extra field, in this order.
            const unsigned char* extra = entry + CentralBytes + nameLength;
            const unsigned char* const extraEnd = extra + Le(entry + 30, 2);
            // The extra field is a row of blocks, each with a 2-byte id, a 2-byte length and that
            // many bytes of data.
            for (; extra + 4 <= extraEnd; extra += 4 + Le(extra + 2, 2)) {
                if (Le(extra, 2) != 0x0001) continue;
                const unsigned char* value = extra + 4;
                for (std::uint64_t* field : {&rawBytes, &deflated, &local}) {
                    // A field that did fit has no value in the block, so the position moves on
                    // only for the others: if local alone is all ones, its value is the first
                    // eight bytes.
                    if (*field != 0xFFFF'FFFF) continue;
                    if (value + 8 > extraEnd) return false;
                    *field = Le(value, 8);
                    value += 8;
                }
                break;
            }
            method = Le(entry + 10, 2);
            // Checked before either size is used for a buffer, here or in Unpack.
            if (deflated > MostPropertiesBytes || rawBytes > MostPropertiesBytes) return false;
            unsigned char header[LocalBytes];
            if (!ReadExactly(file, local, header, sizeof header) || Le(header, 4) != LocalSignature) return false;
            stored.resize(static_cast<std::size_t>(deflated));
            // The name and extra lengths come from the local header, as its extra field may differ
            // in length from the directory's.
            return ReadExactly(file, local + LocalBytes + Le(header + 26, 2) + Le(header + 28, 2), stored.data(),
                               stored.size());
        }
        at += skip;
    }
    return false;
}

// The member's bytes, inflated when they are deflated.
bool Unpack(std::vector<unsigned char>& stored, std::uint64_t method, std::uint64_t rawBytes, std::string& text) {
    if (method == 0) {
        text.assign(stored.begin(), stored.end());
        return true;
    }
    if (method != 8) return false;
    // Given its full size beforehand, because the single inflate call with Z_FINISH needs room for
    // the whole output.
    text.resize(static_cast<std::size_t>(rawBytes));
    z_stream stream{};
    // A negative window size means raw deflate data without the zlib header and checksum, which is
    // how ZIP members hold it; 15 allows the largest window.
    if (inflateInit2(&stream, -15) != Z_OK) return false;
    stream.next_in = stored.data();
    stream.avail_in = static_cast<uInt>(stored.size());
    stream.next_out = reinterpret_cast<Bytef*>(text.data());
    stream.avail_out = static_cast<uInt>(text.size());
    const int result = inflate(&stream, Z_FINISH);
    // Runs whatever the result was, to free the memory of the stream.
    inflateEnd(&stream);
    // The data must both end properly and fill the text exactly; output shorter than the directory
    // says is refused.
    return result == Z_STREAM_END && stream.avail_out == 0;
}

}  // namespace

bool IsOwnWorkbook(const host::TInputFile& file) {
    const std::int64_t size = file.Stamp().Size;
    std::uint64_t directory = 0, length = 0, method = 0, rawBytes = 0;
    std::vector<unsigned char> stored;
    std::string properties;
    // The order matters: each call uses what the one before it has filled in, and the first
    // failure stops the chain.
    if (size < 0 || !FindDirectory(file, static_cast<std::uint64_t>(size), directory, length) ||
        !ReadMember(file, directory, length, AppPropertiesMember, stored, method, rawBytes) ||
        !Unpack(stored, method, rawBytes, properties))
        return false;
    // A plain text search, so the element must appear exactly so, without attributes or added
    // spaces.
    return properties.find("<Application>" + XmlText(WorkbookApplication) + "</Application>") != std::string::npos;
}

}  // namespace conversion
