#include "Application.h"

#include "base/Utf8Text.h"

#include <algorithm>

namespace window {

std::string ApplicationTitleOf(const std::string& programFile, const TToLower& toLower) {
    std::string name = programFile.substr(programFile.find_last_of("/\\") + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty()) return name;
    // The first character is kept whole; a byte that is not UTF-8 counts as one.
    const std::size_t first = std::max<std::size_t>(base::Utf8SequenceAt(name, 0), 1);
    return name.substr(0, first) + toLower(name.substr(first));
}

std::string WithFullStop(const std::string& text) {
    // Every byte of a UTF-8 character beyond ASCII sorts above ".".
    if (text.empty() || static_cast<unsigned char>(text.back()) <= '.') return text;
    return text + '.';
}

}  // namespace window
