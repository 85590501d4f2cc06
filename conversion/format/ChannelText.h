// The table texts of a channel's readings written fast: made a run of 256
// readings at a time (TValueTextCache), or worked out from the reading at
// once where that is proven to give the same text (TChannelText).
#pragma once

#include "Digits.h"
#include "Rounding.h"
#include "ValueText.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>

// The texts worked out from a reading at once (TChannelText) rest on
// IEEE-754 doubles rounded to nearest, as the proof there says.
static_assert(std::numeric_limits<double>::is_iec559, "the value texts need IEEE-754 doubles");
#ifdef __FAST_MATH__
#error "the value texts need exact IEEE-754 arithmetic: build without -ffast-math"
#endif

namespace conversion {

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
        const char* run = RunTexts[raw >> RunShift].load(std::memory_order_acquire);
        if (run == nullptr) run = MakeRun(raw >> RunShift);
        return run + std::size_t{raw & (RunLength - 1)} * ValueTextLength;
    }

private:
    static constexpr int RunShift = 8;
    static constexpr unsigned RunLength = 1u << RunShift;
    static constexpr int Runs = 65536 >> RunShift;

    const char* MakeRun(unsigned run);

    float Low;
    float High;
    std::array<std::atomic<char*>, Runs> RunTexts{};  // each run's 256 texts once made, else null
    std::mutex MakingRun;
};

// Writes the texts of one channel's readings; several threads may share it.
//
// The text of a reading is decided by n = round(10^4 × v), ties to even,
// and the sign of v, where v is the reading's value (ChannelValue). Most
// readings get n from a product and a sum in doubles, without formatting;
// the rest come from the table of exactly made texts. Why that n is right:
//
//  1. Assumed, and checked above where the compiler can: doubles are
//     IEEE-754 binary64, rounded to nearest (the program never changes
//     the rounding mode); no value-changing optimisation (-ffast-math);
//     long double is at least as precise as double. u = 2^-53 is then the
//     largest relative error of one rounding. An intermediate kept wider
//     (FLT_EVAL_METHOD != 0) or a product and sum fused into one rounding
//     only makes an error smaller.
//  2. R = 10^4 × (|low| + |high - low|), in doubles. The direct path is
//     taken only for a channel with R finite and below DirectReach (10^11),
//     so every quantity below is under 2^37 and any whole number under it
//     is a double.
//  3. v is low + raw × (1 / 65535) × (high - low) with five roundings (the
//     span, the quotient, two products, the sum) in long double and one to
//     double: |10^4 × v - 10^4 × V| <= 7u × R (1 + 7u), V the exact value.
//  4. scaled = 10^4 × low + raw × (10^4 × (high - low) / 65535) in doubles
//     has six roundings (the span, its product by 10^4 and the quotient
//     that make the slope, the offset, the product, the sum):
//     |scaled - 10^4 × V| <= 7u × R (1 + 7u).
//  5. From 3 and 4, |scaled - 10^4 × v| < 16u × R = R × 2^-49; Margin is
//     R × 2^-45, sixteen times that.
//  6. nearest = NearestWhole(scaled) is exact (|scaled| < 2^51). When
//     |scaled - nearest| < 1/2 - Margin, 10^4 × v lies strictly inside
//     (nearest - 1/2, nearest + 1/2), so n = |nearest| and no tie arises.
//  7. When |scaled| > Margin, v is not zero and has the sign of scaled (a
//     negative v with n = 0 prints as "-0.0000", as here).
//  8. The text fits in 12 characters when the integer part n / 10^4 is
//     below 10^7 (10^6 with a minus sign); longer texts are cut, and go
//     to the table.
// Every reading that fails 6, 7 or 8, and every reading of a channel beyond
// DirectReach, takes its text from the table.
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
        std::memcpy(out, Table.Text(raw), ValueTextLength);
    }

    static constexpr double DirectReach = 1e11;

private:
    // "%12.4f" of a value below 10^7 whose text fits in 12 characters.
    static void WriteFixed(bool negative, unsigned whole, unsigned decimals, char* out) {
        if (whole < HeadCount) {
            std::memcpy(out, Heads[negative ? HeadCount + whole : whole].data(), 8);
        } else {
            std::memcpy(out, "       .", 8);
            char* first = WriteDigitsBefore(whole, out + 7);
            if (negative) first[-1] = '-';
        }
        WriteTwoDigits(decimals / 100, out + 8);
        WriteTwoDigits(decimals % 100, out + 10);
    }

    // The first 8 characters of the texts of the values with an integer
    // part below 1,000 ("     12." and "    -12.").
    static constexpr unsigned HeadCount = 1000;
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

    bool Direct = false;  // the channel is within DirectReach
    double Offset = 0;    // 10^4 × low
    double Slope = 0;     // 10^4 × (high − low) ÷ 65,535
    double Margin = 0;
    TValueTextCache Table;
};

}  // namespace conversion
