// The engineering value of a reading and its 12-character table text.
#pragma once

#include "Rounding.h"

#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace conversion {

// A value's text: "%12.4f", right-aligned in a numeric field of 12
// characters with 4 decimals.
constexpr int ValueTextLength = 12;
constexpr int ValueTextDecimals = 4;
using TValueText = std::array<char, ValueTextLength>;

// low + (raw × (1 ÷ 65,535)) × (high − low), carried in long double and
// rounded once to double at the end.
double ChannelValue(float low, float high, std::uint16_t raw);

// The first 12 characters of the value's "%12.4f" text: correctly rounded to
// four decimals, ties to even. A value that is not finite, or whose integer
// part with its sign needs more than 12 characters, is twelve spaces (an
// empty numeric field): cutting such a text to 12 would show a wrong number.
TValueText FormatValueText(double value);

// The texts of all 65,536 raw readings of one channel, made a run of 256
// readings at a time when a reading of the run is first asked for, so a
// channel costs memory and time only for the runs its readings fall in.
// Several threads may ask at once: a run is made under the lock and
// published by its pointer.
class TValueTextCache {
public:
    TValueTextCache(float low, float high) : Low(low), High(high) {}
    ~TValueTextCache();
    TValueTextCache(const TValueTextCache&) = delete;
    TValueTextCache& operator=(const TValueTextCache&) = delete;

    const char* Text(std::uint16_t raw) {
        const char* run = Made[raw >> RunShift].load(std::memory_order_acquire);
        if (run == nullptr) run = Make(raw >> RunShift);
        return run + std::size_t{raw & (RunLength - 1)} * ValueTextLength;
    }

private:
    static constexpr int RunShift = 8;
    static constexpr unsigned RunLength = 1u << RunShift;
    static constexpr int Runs = 65536 >> RunShift;

    const char* Make(unsigned run);

    float Low;
    float High;
    std::array<std::atomic<char*>, Runs> Made{};  // the 256 texts of 12 bytes of each run made
    std::mutex Making;
};

// Writes the texts of one channel's readings; several threads may share it.
//
// The text of a reading is decided by n = round(value × 10^4) and the sign
// of the value. For a channel whose limits are not too large (10^4 ×
// (|low| + |high − low|) below 10^11), n is worked out from the reading at
// once: 10^4 × low + raw × 10^4 × (high − low) ÷ 65,535 in doubles lies
// within `Margin` of the exact value × 10^4 (the error of a handful of
// roundings, each at most 2^-53 of the magnitude, with room to spare), so
// unless it lies that close to a halfway point or to zero, rounding it gives
// n. Those few readings, the texts that would need 13 characters and every
// reading of a channel beyond that range go through the table of exactly
// made texts.
class TChannelText {
public:
    TChannelText(float low, float high);

    void Write(std::uint16_t raw, char* out) {
        if (Direct) {
            const double scaled = Offset + static_cast<double>(raw) * Slope;
            const double nearest = NearestWhole(scaled);
            const bool negative = scaled < 0;
            const auto magnitude = static_cast<std::uint64_t>(std::fabs(nearest));
            const std::uint64_t whole = magnitude / 10'000;
            if (std::fabs(scaled - nearest) < 0.5 - Margin && std::fabs(scaled) > Margin &&
                whole < (negative ? 1'000'000u : 10'000'000u)) {
                WriteFixed(negative, static_cast<unsigned>(whole), static_cast<unsigned>(magnitude - whole * 10'000),
                           out);
                return;
            }
        }
        std::memcpy(out, Exact.Text(raw), ValueTextLength);
    }

private:
    // "%12.4f" of a value below 10^7 whose text fits in 12 characters.
    static void WriteFixed(bool negative, unsigned whole, unsigned decimals, char* out) {
        if (whole < HeadCount) {
            std::memcpy(out, Heads[negative ? HeadCount + whole : whole].data(), 8);
        } else {
            std::memcpy(out, "       .", 8);
            char* at = out + 7;
            for (; whole >= 100; whole /= 100) {
                at -= 2;
                std::memcpy(at, Pairs.data() + 2 * (whole % 100), 2);
            }
            if (whole >= 10) {
                at -= 2;
                std::memcpy(at, Pairs.data() + 2 * whole, 2);
            } else {
                *--at = static_cast<char>('0' + whole);
            }
            if (negative) *--at = '-';
        }
        std::memcpy(out + 8, Pairs.data() + 2 * (decimals / 100), 2);
        std::memcpy(out + 10, Pairs.data() + 2 * (decimals % 100), 2);
    }

    // "00" to "99", and the first 8 characters of the texts of the values
    // with an integer part below 1,000 ("     12." and "    -12.").
    static constexpr unsigned HeadCount = 1000;
    static constexpr std::array<char, 200> Pairs = [] {
        std::array<char, 200> pairs{};
        for (unsigned i = 0; i < 100; ++i) {
            pairs[2 * i] = static_cast<char>('0' + i / 10);
            pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    static constexpr std::array<std::array<char, 8>, 2 * HeadCount> Heads = [] {
        std::array<std::array<char, 8>, 2 * HeadCount> heads{};
        for (unsigned i = 0; i < 2 * HeadCount; ++i) {
            std::array<char, 8>& head = heads[i];
            head.fill(' ');
            head[7] = '.';
            unsigned whole = i % HeadCount;
            int at = 7;
            do {
                head[static_cast<std::size_t>(--at)] = static_cast<char>('0' + whole % 10);
                whole /= 10;
            } while (whole != 0);
            if (i >= HeadCount) head[static_cast<std::size_t>(--at)] = '-';
        }
        return heads;
    }();

    bool Direct = false;
    double Offset = 0;  // 10^4 × low
    double Slope = 0;   // 10^4 × (high − low) ÷ 65,535
    double Margin = 0;
    TValueTextCache Exact;
};

}  // namespace conversion
