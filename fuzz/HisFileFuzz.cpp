// Fuzz target: the history reader on any bytes. A file it accepts holds its
// header, its channel table and the first C readings of every block, and
// every reading reads back as the bytes at its place; a file it refuses is
// one that does not, with the cause in words.
#include "FuzzKit.h"
#include "HisFile.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace conversion;

namespace {

// Whether the bytes hold everything the header declares.
bool Complete(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < HisHeaderSize) return false;
    const int channels = bytes[0];
    if (channels > MaxChannels) return false;
    if (bytes.size() < HisHeaderSize + std::size_t{HisChannelSize} * static_cast<std::size_t>(channels)) return false;
    const std::uint32_t samples = fuzz::Le32(&bytes[14]);
    if (channels == 0 || samples == 0) return true;
    const std::uint64_t offset = bytes[2] | std::uint64_t{bytes[3]} << 8;
    return offset + 2 * BlockLength(samples) * static_cast<std::uint64_t>(channels - 1) + 2 * std::uint64_t{samples} <=
           bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    const std::string path = fuzz::ScratchFolder() + "/in.HIS";
    fuzz::WriteFile(path, bytes);

    auto read = ReadHisFile(path);
    if (!read) {
        if (Complete(bytes)) fuzz::Broken("a complete history file was refused: " + read.Fault().Cause);
        if (read.Fault().Cause.empty()) fuzz::Broken("a refused history file has no cause");
        return 0;
    }
    if (!Complete(bytes)) fuzz::Broken("an incomplete history file was accepted");
    const THisData& his = *read;
    const std::uint32_t samples = his.SampleCount();
    for (int channel = 0; channel < his.ChannelCount(); ++channel) {
        const THisChannel& entry = his.Channels[static_cast<std::size_t>(channel)];
        const std::size_t at = HisHeaderSize + std::size_t{HisChannelSize} * static_cast<std::size_t>(channel);
        if (std::bit_cast<std::uint32_t>(entry.High) != fuzz::Le32(&bytes[at + 16]) ||
            std::bit_cast<std::uint32_t>(entry.Low) != fuzz::Le32(&bytes[at + 20]))
            fuzz::Broken("channel " + std::to_string(channel) + " has other limits than its table entry");
        std::vector<std::uint16_t> readings(samples);
        if (!his.ReadSamples(channel, 0, samples, readings.data()))
            fuzz::Broken("the readings of channel " + std::to_string(channel) + " cannot be read");
        const std::uint64_t block =
            his.Header.DataOffset + 2 * BlockLength(samples) * static_cast<std::uint64_t>(channel);
        for (std::uint32_t k = 0; k < samples; ++k) {
            const std::size_t place = static_cast<std::size_t>(block + 2 * std::uint64_t{k});
            if (readings[k] != (bytes[place] | bytes[place + 1] << 8))
                fuzz::Broken("reading " + std::to_string(k) + " of channel " + std::to_string(channel) + " differs");
        }
        // Past the last reading only padding, which the file may lack.
        std::uint16_t beyond = 0;
        if (his.ReadSamples(channel, samples, 1, &beyond) != (block + 2 * std::uint64_t{samples} + 2 <= bytes.size()))
            fuzz::Broken("reading past the last sample of channel " + std::to_string(channel) + " gave a wrong answer");
    }
    return 0;
}
