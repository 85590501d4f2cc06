// The recorder's history file (.HIS), little-endian and packed:
//
//   byte 0             header, 32 bytes (THisHeader)
//   byte 32            channel table, 28 bytes per channel (THisChannel)
//   data offset        one sample block per channel, each P unsigned 16-bit
//                      readings, P = C rounded up to a multiple of 256; block
//                      i starts at data offset + 2 × P × i and only its first
//                      C readings are samples.
#pragma once

#include "base/Fault.h"
#include "host/Host.h"

#include <array>
#include <cstdint>
#include <string>

namespace conversion {

constexpr int HisHeaderSize = 32;
constexpr int HisChannelSize = 28;
constexpr int MaxChannels = 12;
// The sample interval counts ticks of 1/256 second.
constexpr std::uint32_t TicksPerSecond = 256;

struct THisHeader {
    std::uint8_t ChannelCount = 0;   // offset 0
    std::uint16_t DataOffset = 0;    // offset 2: file position of block 0
    std::uint8_t Year = 0;           // offset 4: years after 2000
    std::uint8_t Month = 0;          // offset 5
    std::uint8_t Day = 0;            // offset 6
    std::uint8_t Hour = 0;           // offset 7
    std::uint8_t Minute = 0;         // offset 8
    std::uint8_t Second = 0;         // offset 9
    std::uint32_t SampleInterval = 0;  // offset 10: in ticks (TicksPerSecond)
    std::uint32_t SampleCount = 0;     // offset 14: C, samples per channel
};

// A span of `ticks` ticks in milliseconds: the chart's time axis and the
// join's breaks are measured so.
inline double TicksMs(std::uint64_t ticks) { return static_cast<double>(ticks) * (1000.0 / TicksPerSecond); }
// The sample interval in milliseconds.
inline double IntervalMs(const THisHeader& header) { return TicksMs(header.SampleInterval); }

struct THisChannel {
    float High = 0;  // offset 16: engineering value of raw 65535
    float Low = 0;   // offset 20: engineering value of raw 0
};

// P: the sample count rounded up to the next multiple of 256.
std::uint64_t BlockLength(std::uint32_t sampleCount);

// A history file whose header, channel table and readings are all present.
// The readings stay in the file and are read a window at a time.
class THisData {
public:
    THisHeader Header;
    std::array<THisChannel, MaxChannels> Channels{};

    int ChannelCount() const { return Header.ChannelCount; }
    std::uint32_t SampleCount() const { return Header.SampleCount; }

    // Reads samples [first, first + count) of one channel into `out`.
    // False when the file no longer holds them (it shrank or cannot be read).
    bool ReadSamples(int channel, std::uint32_t first, std::uint32_t count, std::uint16_t* out) const;
    // False when the file was written to since it was opened: readings read
    // before and after such a change do not belong to one recording.
    bool Unchanged() const { return File.Stamp() == Opened; }
    void Close() { File.Close(); }

private:
    friend TResult<THisData> ReadHisFile(const std::string& path);
    host::TInputFile File;
    host::TFileStamp Opened;
};

// Opens a history file and checks, before anything is converted, that its
// header, its channel table and the first C readings of every block are
// there (missing padding after the last reading is allowed).
TResult<THisData> ReadHisFile(const std::string& path);

// True when `path` ends in ".HIS", in any case: a history file's name, as
// the programs take it from their command lines and drops.
bool HasHistoryExtension(const std::string& path);

}  // namespace conversion
