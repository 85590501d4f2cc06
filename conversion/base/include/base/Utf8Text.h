// Reading UTF-8 text one character at a time, for the formats that must
// hold UTF-8 (SVG, JSON, the workbook's XML) and the terminal's columns:
// paths are UTF-8 by convention only, and any byte may turn up in them.
#pragma once

#include <cstddef>
#include <string_view>

namespace base {

// The code point of the UTF-8 sequence at text[at] and its length; Length 0
// when the bytes there are not one: a lone or missing continuation byte, an
// overlong form, a surrogate (U+D800-U+DFFF) or a value past U+10FFFF.
struct TCodePoint {
    char32_t Value = 0;
    std::size_t Length = 0;
};

constexpr TCodePoint CodePointAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    const std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return {};
    char32_t value = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) >> 6) != 0x2) return {};
        value = value << 6 | (byte(k) & 0x3F);
    }
    // The second byte's range where the lead alone does not rule out the
    // overlong forms, the surrogates and what lies past U+10FFFF.
    const unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return {};
    return {value, length};
}

// The length of the UTF-8 sequence that starts at text[at], or 0 when the
// bytes there are not one.
constexpr std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) { return CodePointAt(text, at).Length; }

}  // namespace base
