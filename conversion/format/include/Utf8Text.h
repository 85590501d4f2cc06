// Checking text for the formats that must hold UTF-8 (SVG, JSON): paths
// are UTF-8 by convention only, and any byte may turn up in them.
#pragma once

#include <cstddef>
#include <string>

namespace conversion {

// The length of the UTF-8 sequence that starts at text[at], or 0 when the
// bytes there are not one.
inline std::size_t Utf8SequenceAt(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) >> 6) != 0x2) return 0;
    return length;
}

}  // namespace conversion
