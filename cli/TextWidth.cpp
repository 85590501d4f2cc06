#include "TextWidth.h"

#include "base/Utf8Text.h"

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
        // A byte that is not UTF-8 shows as one replacement character.
        const base::TCodePoint c = base::CodePointAt(text, i);
        characters.push_back({i, c.Length == 0 ? 1 : ColumnsOf(c.Value)});
        i += c.Length == 0 ? 1 : c.Length;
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
