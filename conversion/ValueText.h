// The engineering value of a reading and its 12-character table text.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace conversion {

constexpr int ValueTextLength = 12;
using TValueText = std::array<char, ValueTextLength>;

// low + (raw × (1 ÷ 65,535)) × (high − low), carried in long double and
// rounded once to double at the end.
double ChannelValue(float low, float high, std::uint16_t raw);

// The first 12 characters of the value's "%12.4f" text: correctly rounded to
// four decimals, ties to even. A value that is not finite, or whose integer
// part with its sign needs more than 12 characters, is twelve spaces (an
// empty numeric field): cutting such a text to 12 would show a wrong number.
TValueText FormatValueText(double value);

// The text of every raw reading of one channel, formatted on first use.
class TValueTextCache {
public:
    TValueTextCache(float low, float high);
    const char* Text(std::uint16_t raw) {
        if (!Known[raw]) Fill(raw);
        return &Texts[static_cast<std::size_t>(raw) * ValueTextLength];
    }

private:
    void Fill(std::uint16_t raw);

    float Low;
    float High;
    std::vector<char> Texts;
    std::vector<std::uint8_t> Known;
};

}  // namespace conversion
