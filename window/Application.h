// What the application itself shows: its title, taken from the program file,
// and the wording of its error display. Texts are UTF-8.
#pragma once

#include <functional>
#include <string>

namespace window {

// Small letters of a text, as the face's toolkit knows them for every script.
using TToLower = std::function<std::string(const std::string& text)>;

// The title for a program file: its name without folder ("/" or "\"), cut
// at the first ".", every character after the first in small letters.
std::string ApplicationTitleOf(const std::string& programFile, const TToLower& toLower);

// The error display's wording: a full stop is added unless the text already
// ends in "." or in a character that sorts below it (such as "!" or " ").
std::string WithFullStop(const std::string& text);

}  // namespace window
