// The names of the temporary files, the same on every host.
#include "host/Host.h"

#include <string_view>

namespace host {
namespace {

// "Buffer" and ".dump": the further parts' names are "Buffer-N.dump".
constexpr std::string_view Stem = std::string_view(TemporaryFileName).substr(0, std::string_view(TemporaryFileName).find('.'));
constexpr std::string_view Extension = std::string_view(TemporaryFileName).substr(Stem.size());

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace

std::string TemporaryName(std::uint64_t part) {
    return part <= 1 ? TemporaryFileName : std::string(Stem) + "-" + std::to_string(part) + std::string(Extension);
}

bool IsTemporaryName(const std::string& name) {
    const std::string lower = Lower(name);
    if (lower == Lower(TemporaryFileName)) return true;
    // "buffer-N.dump", N any digits.
    const std::string stem = Lower(Stem) + "-", extension = Lower(Extension);
    if (lower.size() <= stem.size() + extension.size() || !lower.starts_with(stem) || !lower.ends_with(extension))
        return false;
    return lower.find_first_not_of("0123456789", stem.size()) == lower.size() - extension.size();
}

std::string TemporaryNameOf(const std::string& folder, const std::string& path, std::uint64_t parts) {
    // Those of the run's own tables, then those that a run removes as stale,
    // as far as they go.
    for (std::uint64_t part = 1;; ++part) {
        const std::string name = TemporaryName(part);
        const std::string entry = folder + name;
        if (part > parts && NamesNothing(entry)) return {};
        if (IsSameFile(path, entry)) return name;
    }
}

}  // namespace host
