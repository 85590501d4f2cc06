// How wide a text shows on a terminal: Chinese characters take two
// columns, so a table of the command line's texts in Chinese lines up only
// when it is padded by columns, not by bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A UTF-8 character of a text: where it starts and the columns it takes.
struct TCharacter {
    std::size_t Start;
    int Columns;
};

std::vector<TCharacter> CharactersOf(std::string_view text);

// The columns `text` takes.
int TextWidth(std::string_view text);

// `text` with spaces after it (Left) or before it (Right) up to `columns`;
// a text as wide or wider stays as it is.
std::string PaddedLeft(const std::string& text, int columns);
std::string PaddedRight(const std::string& text, int columns);

}  // namespace cli
