// The engineering value of a reading and its 12-character table text.
#pragma once

#include <array>
#include <cstdint>

namespace conversion {

// A value's text: "%12.4f", right-aligned in a numeric field of 12
// characters with 4 decimals.
constexpr int ValueTextLength = 12;
constexpr int ValueTextDecimals = 4;
// A value at or beyond this magnitude has more than 12 integer digits: its
// text is an empty field.
constexpr double ValueTextBeyond = 1e13;
using TValueText = std::array<char, ValueTextLength>;

// low + (raw × (1 ÷ 65,535)) × (high − low), carried in long double and
// rounded once to double at the end.
double ChannelValue(float low, float high, std::uint16_t raw);

// The first 12 characters of the value's "%12.4f" text: correctly rounded to
// four decimals, ties to even. A value that is not finite, or whose integer
// part with its sign needs more than 12 characters, is twelve spaces (an
// empty numeric field): cutting such a text to 12 would show a wrong number.
TValueText FormatValueText(double value);

// True when the 12-character value text at `text` is an empty numeric
// field. Any number shows at least one digit and the texts are
// right-aligned, so the last character tells.
constexpr bool IsEmptyValueText(const char* text) { return text[ValueTextLength - 1] == ' '; }
constexpr bool IsEmptyValueText(const TValueText& text) { return text[ValueTextLength - 1] == ' '; }

}  // namespace conversion
