#include "ZipDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace conversion {
namespace {

// zlib counts in uInt and z_off_t, which may be 32 bits wide (long on
// Windows): larger runs go in parts of this many bytes.
constexpr std::size_t ZlibRun = std::size_t{1} << 30;

z_stream& StreamOf(void* stream) { return *static_cast<z_stream*>(stream); }

// zlib's fastest level searches 4 earlier places for a match and settles for
// 8 bytes. In a sheet the 3-digit runs of the values match all over the
// window and are hardly worth it, while the text of a cell's end and the
// next one's start matches 12 or more bytes a cell back: searching 2 places
// and settling only for 16 bytes is faster and deflates smaller. (The good
// and lazy lengths stay level 1's; good is not used at that level, lazy is
// the longest match whose strings are all entered.)
constexpr int FastGoodLength = 4;
constexpr int FastLazyLength = 4;
constexpr int FastNiceLength = 16;
constexpr int FastChainLength = 2;

}  // namespace

TPieceDeflater::TPieceDeflater(int level) : Stream(new z_stream{}), Level(level) {
    // -15: a raw deflate stream with zlib's largest window. Memory level 7,
    // one below zlib's default, halves the hash table, which then stays in
    // the processor's cache: faster with the search above, and hardly
    // larger.
    if (deflateInit2(&StreamOf(Stream), level, Z_DEFLATED, -15, 7, Z_DEFAULT_STRATEGY) != Z_OK) {
        delete &StreamOf(Stream);
        throw std::bad_alloc();
    }
}

TPieceDeflater::~TPieceDeflater() {
    deflateEnd(&StreamOf(Stream));
    delete &StreamOf(Stream);
}

std::size_t TPieceDeflater::Bound(std::size_t count) {
    // zlib's bound for any level and window (deflateBound without a
    // stream), and the flush's empty stored block with the bits before it.
    return count + (count + 7) / 8 + (count + 63) / 64 + 5 + 8;
}

std::size_t TPieceDeflater::Deflate(const void* data, std::size_t count, bool last, void* out) {
    z_stream& stream = StreamOf(Stream);
    if (deflateReset(&stream) != Z_OK) throw std::logic_error("the deflate stream cannot be reset");
    // A reset sets the level's search lengths again.
    if (Level == 1 && deflateTune(&stream, FastGoodLength, FastLazyLength, FastNiceLength, FastChainLength) != Z_OK)
        throw std::logic_error("the deflate stream cannot be tuned");
    const auto* in = static_cast<const Bytef*>(data);
    auto* at = static_cast<Bytef*>(out);
    std::size_t room = Bound(count);
    for (;;) {
        const std::size_t run = std::min(count, ZlibRun);
        const bool end = run == count;
        stream.next_in = const_cast<Bytef*>(in);
        stream.avail_in = static_cast<uInt>(run);
        stream.next_out = at;
        stream.avail_out = static_cast<uInt>(std::min(room, ZlibRun));
        const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_FULL_FLUSH;
        const int result = deflate(&stream, flush);
        if (result == Z_MEM_ERROR) throw std::bad_alloc();
        const std::size_t written = static_cast<std::size_t>(stream.next_out - at);
        // With the bound's room a piece always fits: a piece left over is a
        // fault of the bound, never of the data.
        const bool done = !end || (last ? result == Z_STREAM_END : result == Z_OK && stream.avail_out > 0);
        if (stream.avail_in != 0 || !done)
            throw std::logic_error("a deflated piece outgrew its bound");
        at += written;
        room -= written;
        in += run;
        count -= run;
        if (end) break;
    }
    return static_cast<std::size_t>(at - static_cast<Bytef*>(out));
}

std::uint32_t ZipCrc32(const void* data, std::size_t count, std::uint32_t crc) {
    return static_cast<std::uint32_t>(crc32_z(crc, static_cast<const Bytef*>(data), count));
}

std::uint32_t ZipCrc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondCount) {
    // Combined with a CRC of 0, a CRC is shifted over that many zero bytes;
    // the shifts add up.
    uLong crc = first;
    for (; secondCount > ZlibRun; secondCount -= ZlibRun) crc = crc32_combine(crc, 0, static_cast<z_off_t>(ZlibRun));
    return static_cast<std::uint32_t>(crc32_combine(crc, second, static_cast<z_off_t>(secondCount)));
}

}  // namespace conversion
