#include "Application.h"

namespace window {

std::string ApplicationTitleOf(const std::string& programFile, const TToLower& toLower) {
    std::string name = programFile.substr(programFile.find_last_of("/\\") + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty()) return name;
    // The first character is kept whole: a UTF-8 lead byte and the
    // continuation bytes (10xxxxxx) after it.
    std::size_t first = 1;
    while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80) ++first;
    return name.substr(0, first) + toLower(name.substr(first));
}

std::string WithFullStop(const std::string& text) {
    // Every byte of a UTF-8 character beyond ASCII sorts above ".".
    if (text.empty() || static_cast<unsigned char>(text.back()) <= '.') return text;
    return text + '.';
}

}  // namespace window
