// Paths of any length for the wide-character Windows calls, which take a
// path of 260 characters or more only in the extended form ("\\?\"), where
// the system neither makes it absolute nor turns "/" into "\".
#pragma once

#include <string>

namespace host {

// Paths from this length on get the extended form: a folder's name must
// leave room for an 8.3 file name inside it below the old limit of 260.
constexpr std::size_t ExtendedFromLength = 260 - 12;

// `absolute`, a full path with drive or server, in the extended form:
// "C:\a\b" becomes "\\?\C:\a\b" and "\\server\share\b" "\\?\UNC\server\share\b",
// every "/" turned into "\". A path already in the extended or device form
// ("\\?\", "\\.\") is returned as it is.
std::wstring ExtendedLengthPath(const std::wstring& absolute);

}  // namespace host
