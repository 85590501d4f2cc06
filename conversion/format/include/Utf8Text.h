// Checking text for the formats that must hold UTF-8 (SVG, JSON): paths
// are UTF-8 by convention only, and any byte may turn up in them.
#pragma once

#include <cstddef>
#include <string>

namespace conversion {

// The length of the UTF-8 sequence that starts at text[at], or 0 when the
// bytes there are not one: a lone or missing continuation byte, an overlong
// form, a surrogate (U+D800-U+DFFF) or a value past U+10FFFF.
inline std::size_t Utf8SequenceAt(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(k) >> 6) != 0x2) return 0;
    // The second byte's range where the lead alone does not rule out the
    // overlong forms, the surrogates and what lies past U+10FFFF.
    const unsigned char second = length > 1 ? byte(1) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

}  // namespace conversion
