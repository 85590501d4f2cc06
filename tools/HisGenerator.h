// Builds history files for tests, examples and the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct TGeneratedChannel {
    float Low = 0;
    float High = 100;
    std::vector<std::uint16_t> Samples;  // the first C readings
};

struct TGeneratedHis {
    int Year = 4;  // years after 2000
    int Month = 10;
    int Day = 20;
    int Hour = 14;
    int Minute = 5;
    int Second = 0;
    std::uint32_t SampleInterval = 256;  // 1/256 s
    std::uint32_t SampleCount = 0;       // C
    std::uint16_t DataOffset = 0;        // 0: right after the channel table, rounded up to 512
    std::vector<TGeneratedChannel> Channels;
    bool PadLastBlock = true;  // write the padding after the last reading
};

// Fills every channel with `count` readings of a named signal shape:
// "temperature", "pressure", "loop" (4-20 mA), "level", or "random".
std::vector<std::uint16_t> GenerateSignal(const std::string& shape, std::uint32_t count, std::uint32_t seed);

// The bytes of the history file.
std::vector<unsigned char> BuildHisBytes(const TGeneratedHis& his);
std::uint16_t DefaultDataOffset(std::size_t channels);

// Writes BuildHisBytes(his) to `path`; false on failure.
bool WriteHisFile(const std::string& path, const TGeneratedHis& his);

// The file written to examples/sample.HIS: four channels over one hour at a
// one-second interval.
TGeneratedHis SampleHis();

}  // namespace tools
