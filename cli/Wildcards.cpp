/*
 * Builds a new list in the order of the arguments, putting a pattern's sorted matches where the
 * pattern stood; the first pattern without a match ends the work with a fault.
 */
#include "Wildcards.h"

#include "host/Host.h"
#include "base/Translation.h"

#include <algorithm>
#include <utility>

namespace cli {

conversion::TResult<std::vector<std::string>> ExpandWildcards(const std::vector<std::string>& names) {
    std::vector<std::string> expanded;
    for (const std::string& name : names) {
        if (name.find_first_of("*?") == std::string::npos || !host::NamesNothing(name)) {
            expanded.push_back(name);
            continue;
        }
        std::vector<std::pair<std::string, std::string>> matches;  // by key
        for (std::string& match : host::NamesMatching(name)) {
            std::string key = host::NameKey(match);
            matches.emplace_back(std::move(key), std::move(match));
        }
        if (matches.empty()) return conversion::TFault(Tr("no file matches %s", name));
        // Sorts by key, then by the name itself where keys are equal. Only this pattern's matches
        // are sorted, and a file that two patterns match is listed twice.
        std::sort(matches.begin(), matches.end());
        for (auto& match : matches) expanded.push_back(std::move(match.second));
    }
    return expanded;
}

}  // namespace cli
