#include "HisFile.h"

#include "base/Translation.h"

#include <bit>
#include <cstring>

namespace conversion {
namespace {

std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by 24
// would run into the sign bit.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

float LeFloat(const unsigned char* p) { return std::bit_cast<float>(Le32(p)); }

// The count is passed twice: once to choose singular or plural, once to fill the %d.
std::string Bytes(std::uint64_t count) { return TrN("%d byte", "%d bytes", count, count); }

// The header from its 32 bytes, a channel from its 28.
THisHeader ParseHisHeader(const unsigned char* bytes) {
    THisHeader header;
    header.ChannelCount = bytes[0];
    header.DataOffset = Le16(bytes + 2);
    header.Year = bytes[4];
    header.Month = bytes[5];
    header.Day = bytes[6];
    header.Hour = bytes[7];
    header.Minute = bytes[8];
    header.Second = bytes[9];
    // Offsets 10 and 14 are not multiples of four, so these numbers are put together from bytes
    // rather than read in place.
    header.SampleInterval = Le32(bytes + 10);
    header.SampleCount = Le32(bytes + 14);
    return header;
}

THisChannel ParseHisChannel(const unsigned char* bytes) {
    THisChannel channel;
    channel.High = LeFloat(bytes + 16);
    channel.Low = LeFloat(bytes + 20);
    return channel;
}

}  // namespace

// Rounds up to a multiple of 256: 300 samples take 512 places, 256 take 256 and none take 0. The
// sum is made in 64 bits, so the largest counts do not wrap.
std::uint64_t BlockLength(std::uint32_t sampleCount) {
    return (std::uint64_t{sampleCount} + 255) / 256 * 256;
}

bool THisData::ReadSamples(int channel, std::uint32_t first, std::uint32_t count, std::uint16_t* out) const {
    // Each channel takes a full block of places, padding included. With 300 samples, reading 10 of
    // channel 1 lies 2 × (512 + 10) = 1,044 bytes past DataOffset. Channels count from 0 here, and
    // the caller keeps first + count within SampleCount.
    const std::uint64_t offset =
        Header.DataOffset + 2 * (BlockLength(Header.SampleCount) * static_cast<std::uint64_t>(channel) + first);
    const std::size_t bytes = std::size_t{count} * 2;
    // A short read counts as a failure, though part of out may already be filled.
    if (File.ReadAt(offset, out, bytes) != static_cast<std::int64_t>(bytes)) return false;
    if constexpr (std::endian::native == std::endian::big) {
        for (std::uint32_t i = 0; i < count; ++i) out[i] = static_cast<std::uint16_t>(out[i] << 8 | out[i] >> 8);
    }
    return true;
}

TResult<THisData> ReadHisFile(const std::string& path) {
    THisData data;
    if (TDone opened = data.File.Open(path); !opened) return opened.Fault();
    data.Opened = data.File.Stamp();
    if (data.Opened.Size < 0) return TFault{Tr("its size cannot be read")};
    const auto fileSize = static_cast<std::uint64_t>(data.Opened.Size);

    unsigned char header[HisHeaderSize];
    if (data.File.ReadAt(0, header, sizeof header) != HisHeaderSize)
        return TFault{Tr("it is shorter than its %d-byte header (%s)", HisHeaderSize, Bytes(fileSize))};
    data.Header = ParseHisHeader(header);

    const int channels = data.Header.ChannelCount;
    // Has to come before the table is read, since the buffer below holds MaxChannels entries and
    // no more.
    if (channels > MaxChannels)
        return TFault{TrN("it declares %d channel; at most %d are supported",
                          "it declares %d channels; at most %d are supported", static_cast<std::uint64_t>(channels),
                          channels, MaxChannels)};

    unsigned char table[HisChannelSize * MaxChannels];
    const std::size_t tableBytes = std::size_t{HisChannelSize} * static_cast<std::size_t>(channels);
    if (data.File.ReadAt(HisHeaderSize, table, tableBytes) != static_cast<std::int64_t>(tableBytes))
        return TFault{TrN("its channel table is cut short (%d channel needs %s, the file has %s)",
                          "its channel table is cut short (%d channels need %s, the file has %s)",
                          static_cast<std::uint64_t>(channels), channels, Bytes(HisHeaderSize + tableBytes),
                          Bytes(fileSize))};
    for (int i = 0; i < channels; ++i) data.Channels[static_cast<std::size_t>(i)] = ParseHisChannel(table + HisChannelSize * i);

    const std::uint32_t samples = data.Header.SampleCount;
    if (channels > 0 && samples > 0) {
        // The last channel needs its readings but not the padding after them. Two channels of 300
        // samples need 2 × 512 + 2 × 300 = 1,624 bytes past DataOffset.
        const std::uint64_t lastReadingEnd = data.Header.DataOffset +
                                             2 * BlockLength(samples) * static_cast<std::uint64_t>(channels - 1) +
                                             2 * std::uint64_t{samples};
        if (lastReadingEnd > fileSize)
            return TFault{TrN("its readings are cut short (%d channel of %s needs %s, the file has %s)",
                              "its readings are cut short (%d channels of %s need %s, the file has %s)",
                              static_cast<std::uint64_t>(channels), channels,
                              TrN("%d sample", "%d samples", samples, samples), Bytes(lastReadingEnd),
                              Bytes(fileSize))};
    }
    return data;
}

bool HasHistoryExtension(const std::string& path) {
    if (path.size() < 4 || path[path.size() - 4] != '.') return false;
    const std::string_view extension = std::string_view(path).substr(path.size() - 3);
    // Compares with the capital and its small ASCII letter, so ".HIS", ".his" and ".His" all pass
    // whatever the locale.
    const auto is = [](char c, char capital) { return c == capital || c == capital - 'A' + 'a'; };
    return is(extension[0], 'H') && is(extension[1], 'I') && is(extension[2], 'S');
}

}  // namespace conversion
