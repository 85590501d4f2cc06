// Decimal digits written into fixed-width text fields.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace conversion {

// "00" to "99".
inline constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (unsigned i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Two digits of a value below 100.
inline void WriteTwoDigits(unsigned value, char* out) { std::memcpy(out, DigitPairs.data() + 2 * value, 2); }

// The digits of `value`, at least one, written backwards so that the last
// ends just before `end`; returns where the first one is.
inline char* WriteDigitsBefore(std::uint64_t value, char* end) {
    for (; value >= 100; value /= 100) {
        end -= 2;
        WriteTwoDigits(static_cast<unsigned>(value % 100), end);
    }
    if (value >= 10) {
        end -= 2;
        WriteTwoDigits(static_cast<unsigned>(value), end);
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

}  // namespace conversion
