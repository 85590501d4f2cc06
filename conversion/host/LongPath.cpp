/*
 * Turns every slash of a full Windows path, then puts the extended prefix before it; a path with
 * an extended or device prefix comes back unchanged, even its slashes.
 */
#include "LongPath.h"

#include <algorithm>

namespace host {

std::wstring ExtendedLengthPath(const std::wstring& absolute) {
    std::wstring path = absolute;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    const bool serverPath = path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
    if (serverPath && path.size() >= 4 && (path[2] == L'?' || path[2] == L'.') && path[3] == L'\\') return absolute;
    if (serverPath) return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

}  // namespace host
