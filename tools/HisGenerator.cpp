/*
 * Makes synthetic recordings and lays them out as the bytes of a history file. Signals are
 * produced as fractions of full scale or as raw 16-bit numbers, held per channel in a
 * TGeneratedHis, and then placed behind a 32-byte header and a table of 28 bytes per channel. Each
 * channel's readings lie together in one block padded to a multiple of 256 readings, and numbers
 * are stored low byte first. Seeds are passed in, so no run depends on the clock.
 */
#include "HisGenerator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <random>

namespace tools {
namespace {

// Overwrites two bytes in place; the buffer must already reach at + 1.
void Put16(std::vector<unsigned char>& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<unsigned char>(value);
    out[at + 1] = static_cast<unsigned char>(value >> 8);
}

void Put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// The clamp comes before the cast, so noise beyond full scale sticks at 0 or 65535 instead of
// wrapping round. Half scale, 32767.5, rounds away from zero to 32768.
std::uint16_t ToRaw(double fraction) {
    return static_cast<std::uint16_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * 65535.0));
}

}  // namespace

// The same arguments repeat the same signal with one standard library. The noise may differ
// between libraries, since the standard fixes the output of mt19937 but not that of
// normal_distribution. A shape name not listed below gives random readings.
std::vector<std::uint16_t> GenerateSignal(const std::string& shape, std::uint32_t count, std::uint32_t seed) {
    std::vector<std::uint16_t> out(count);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    double drift = 0.5;
    for (std::uint32_t k = 0; k < count; ++k) {
        const double t = static_cast<double>(k);
        double fraction = 0;
        if (shape == "temperature") {  // slow daily swing, little noise
            fraction = 0.45 + 0.2 * std::sin(t / 900.0) + 0.002 * noise(random);
        } else if (shape == "pressure") {  // pump cycles
            fraction = 0.6 + 0.15 * std::sin(t / 60.0) + 0.05 * std::sin(t / 7.0) + 0.004 * noise(random);
        } else if (shape == "loop") {  // 4-20 mA loop on a 0-20 mA scale
            // The sine moves the inner part between 0.1 and 0.9, so the fraction runs from 0.28 to
            // 0.92, or 5.6 to 18.4 mA on that scale.
            fraction = 0.2 + 0.8 * (0.5 + 0.4 * std::sin(t / 300.0));
        } else if (shape == "level") {  // slowly drifting tank level
            // The level is a random walk carried from reading to reading. Clamping the walk
            // itself, not just the output, lets it turn back from a bound at once.
            drift += 0.0002 * noise(random);
            drift = std::clamp(drift, 0.05, 0.95);
            fraction = drift;
        } else {
            out[k] = static_cast<std::uint16_t>(random() & 0xFFFF);
            continue;
        }
        out[k] = ToRaw(fraction);
    }
    return out;
}

std::uint16_t DefaultDataOffset(std::size_t channels) {
    // Rounds up to the next multiple of 512: 4 channels need 32 + 112 = 144 bytes and give 512, 18
    // channels need 536 and give 1024.
    return static_cast<std::uint16_t>((32 + 28 * channels + 511) / 512 * 512);
}

std::vector<unsigned char> BuildHisBytes(const TGeneratedHis& his) {
    const std::size_t channels = his.Channels.size();
    // Readings per channel with padding: 3600 becomes 3840, and 0 stays 0. The 64-bit type keeps
    // the + 255 from wrapping for counts near the 32-bit limit.
    const std::uint64_t block = (std::uint64_t{his.SampleCount} + 255) / 256 * 256;
    const std::uint16_t offset = his.DataOffset != 0 ? his.DataOffset : DefaultDataOffset(channels);
    std::size_t size = std::max<std::size_t>(offset, 32 + 28 * channels) + 2 * block * channels;
    // Just the last channel loses its padding, as the others' blocks must keep their full length
    // for the next one to start in place. For 3600 readings that is 2 * 240 = 480 bytes.
    if (!his.PadLastBlock && channels > 0) size -= 2 * (block - his.SampleCount);
    std::vector<unsigned char> out(std::max<std::size_t>(size, 32 + 28 * channels), 0);

    out[0] = static_cast<unsigned char>(channels);
    Put16(out, 2, offset);
    out[4] = static_cast<unsigned char>(his.Year);
    out[5] = static_cast<unsigned char>(his.Month);
    out[6] = static_cast<unsigned char>(his.Day);
    out[7] = static_cast<unsigned char>(his.Hour);
    out[8] = static_cast<unsigned char>(his.Minute);
    out[9] = static_cast<unsigned char>(his.Second);
    Put32(out, 10, his.SampleInterval);
    Put32(out, 14, his.SampleCount);
    for (std::size_t i = 0; i < channels; ++i) {
        const std::size_t entry = 32 + 28 * i;
        // The float's bit pattern is stored, with High ahead of Low, the reverse of their order in
        // TGeneratedChannel.
        Put32(out, entry + 16, std::bit_cast<std::uint32_t>(his.Channels[i].High));
        Put32(out, entry + 20, std::bit_cast<std::uint32_t>(his.Channels[i].Low));
        const std::vector<std::uint16_t>& samples = his.Channels[i].Samples;
        const std::size_t start = offset + 2 * block * i;
        // Too few samples leave zeros behind them, and samples beyond SampleCount are ignored.
        for (std::size_t k = 0; k < samples.size() && k < his.SampleCount; ++k)
            if (start + 2 * k + 1 < out.size()) Put16(out, start + 2 * k, samples[k]);
    }
    return out;
}

bool WriteHisFile(const std::string& path, const TGeneratedHis& his) {
    const std::vector<unsigned char> bytes = BuildHisBytes(his);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a failure at that point also shows in the stream
    // state tested next. A failed open is caught by the same test.
    file.close();
    return static_cast<bool>(file);
}

TGeneratedHis SampleHis() {
    TGeneratedHis his;
    his.Year = 24;
    his.Month = 3;
    his.Day = 18;
    his.Hour = 8;
    his.Minute = 0;
    his.Second = 0;
    his.SampleInterval = 256;
    his.SampleCount = 3600;
    struct {
        const char* Shape;
        float Low;
        float High;
    } const channels[] = {{"temperature", -20.0f, 120.0f},  // deg C
                          {"pressure", 0.0f, 16.0f},        // bar
                          {"loop", 0.0f, 20.0f},            // mA
                          {"level", 0.0f, 5.5f}};           // m
    // Each channel gets a seed of its own, 1 to 4, so their noise is not the same sequence.
    std::uint32_t seed = 1;
    for (const auto& channel : channels)
        his.Channels.push_back({channel.Low, channel.High, GenerateSignal(channel.Shape, his.SampleCount, seed++)});
    return his;
}

}  // namespace tools
