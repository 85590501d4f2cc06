// Raw deflate (RFC 1951) in pieces that are deflated apart, on any thread,
// and joined into one stream: every piece but the last ends on a full flush
// (an empty stored block, so it ends on a byte and nothing in it refers to
// an earlier piece), the last one ends the stream. The CRC-32 of the whole
// is that of the pieces combined.
#pragma once

#include <cstddef>
#include <cstdint>

namespace conversion {

// zlib's level for the workbook's parts: the fastest, since the sheets are
// much alike from row to row and deflate well at any level.
constexpr int ZipDeflateLevel = 1;

// One deflate stream's state, kept from piece to piece; one per thread.
class TPieceDeflater {
public:
    explicit TPieceDeflater(int level = ZipDeflateLevel);
    ~TPieceDeflater();
    TPieceDeflater(const TPieceDeflater&) = delete;
    TPieceDeflater& operator=(const TPieceDeflater&) = delete;

    // The most bytes Deflate writes for a piece of `count` bytes.
    static std::size_t Bound(std::size_t count);
    // Deflates `count` bytes at `data` into `out`, which has Bound(count)
    // bytes of room, as a piece of a stream (the stream's end when `last`);
    // returns the bytes written. Throws std::bad_alloc when zlib is out of
    // memory.
    std::size_t Deflate(const void* data, std::size_t count, bool last, void* out);

private:
    void* Stream;  // zlib's z_stream
    int Level;
};

// The CRC-32 of zip archives, of `count` bytes after those that gave `crc`.
std::uint32_t ZipCrc32(const void* data, std::size_t count, std::uint32_t crc = 0);
// The CRC-32 of two runs of bytes one after the other, from theirs and the
// second one's length.
std::uint32_t ZipCrc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondCount);

}  // namespace conversion
