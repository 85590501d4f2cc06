// The names of the temporary files, the same on every host.
#include "host/Host.h"

namespace host {

std::string TemporaryName(std::uint64_t part) {
    return part <= 1 ? TemporaryFileName : "Buffer-" + std::to_string(part) + ".dump";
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
