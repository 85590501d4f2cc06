// A zip archive (PKWARE's APPNOTE 6.3) written front to back into a byte
// sink, which never has to seek: each member is deflated, its local header
// carries no sizes (general purpose flag bit 3) and a data descriptor after
// its data gives its CRC-32 and sizes; the central directory and the end
// records follow the last member.
//
// ZIP64 where a field is too small: a member that may reach 4 GiB says so
// in its local header (a ZIP64 extra field, and 8-byte sizes in its data
// descriptor), which must be known before its first byte; sizes and offsets
// at or past 4 GiB, and more than 65,534 members, go into the central
// directory's ZIP64 extra fields and the ZIP64 end records. Nothing else is
// ZIP64, so an archive of small members is one that every reader takes.
//
// The bytes depend on nothing but what is written: every member has the
// same time stamp (1980-01-01 00:00, the first an MS-DOS date can hold)
// and the attributes of a plain MS-DOS file.
#pragma once

#include "ZipDeflate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

// Where the bytes of a file go, front to back.
class TByteSink {
public:
    virtual ~TByteSink() = default;
    // Writes `count` bytes after those before; false when they could not
    // be written.
    virtual bool Write(const void* data, std::size_t count) = 0;
};

// The values that no longer fit the 32- and 16-bit fields of the zip
// records: these and larger ones go into ZIP64 records. The format's own
// by default; tests lower them to see ZIP64 archives without writing 4 GiB.
struct TZipLimits {
    std::uint64_t Field32 = 0xFFFF'FFFF;
    std::uint64_t Field16 = 0xFFFF;
};

class TZipWriter {
public:
    explicit TZipWriter(TByteSink& sink, TZipLimits limits = {});

    // Starts a member named `name` (ASCII, '/' between folders), whose
    // bytes, before and after deflating, come to at most `maxBytes`.
    bool BeginMember(const std::string& name, std::uint64_t maxBytes);
    // Appends a deflated piece of the member (TPieceDeflater) holding
    // `rawCount` bytes whose CRC-32 is `crc`.
    bool AddDeflated(const void* data, std::size_t count, std::uint32_t crc, std::uint64_t rawCount);
    // Ends the member with its data descriptor.
    bool EndMember();
    // A whole member, deflated here in one piece.
    bool AddMember(const std::string& name, std::string_view bytes, TPieceDeflater& deflater);

    // Writes the central directory and the end records; the archive is then
    // complete.
    bool Finish();

    // Bytes written so far.
    std::uint64_t Size() const { return Offset; }

private:
    struct TMember {
        std::string Name;
        std::uint64_t HeaderOffset = 0;
        std::uint64_t Deflated = 0;
        std::uint64_t Raw = 0;
        std::uint32_t Crc = 0;
        bool Zip64 = false;  // its local header and data descriptor are ZIP64
    };

    bool Put(const std::vector<unsigned char>& bytes);
    bool Put(const void* data, std::size_t count);
    bool Needs64(std::uint64_t value) const { return value >= Limits.Field32; }

    TByteSink& Sink;
    TZipLimits Limits;
    std::uint64_t Offset = 0;
    std::vector<TMember> Members;
    bool Open = false;  // the last member has not ended yet
    std::vector<unsigned char> Piece;  // AddMember's deflated bytes
};

}  // namespace conversion
