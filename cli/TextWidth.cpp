#include "TextWidth.h"

#include <algorithm>
#include <cstdint>

namespace cli {
namespace {

// The columns a character takes: two for the wide East Asian ones
// (Chinese, Japanese and Korean script, full-width forms), one otherwise.
int ColumnsOf(std::uint32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

std::string Spaces(const std::string& text, int columns) {
    return std::string(static_cast<std::size_t>(std::max(0, columns - TextWidth(text))), ' ');
}

}  // namespace

std::vector<TCharacter> CharactersOf(std::string_view text) {
    std::vector<TCharacter> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::uint32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        std::size_t end = i + 1;
        for (; end < text.size() && end < i + length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++end)
            c = c << 6 | (static_cast<unsigned char>(text[end]) & 0x3F);
        characters.push_back({i, ColumnsOf(c)});
        i = end;
    }
    return characters;
}

int TextWidth(std::string_view text) {
    int width = 0;
    for (const TCharacter& character : CharactersOf(text)) width += character.Columns;
    return width;
}

std::string PaddedLeft(const std::string& text, int columns) { return text + Spaces(text, columns); }

std::string PaddedRight(const std::string& text, int columns) { return Spaces(text, columns) + text; }

}  // namespace cli
