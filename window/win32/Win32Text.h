// Texts from the shared form (UTF-8) for the wide-character Windows calls
// (UTF-16; back with host::Utf8Of), and the application's title as Windows
// gives it.
#pragma once

#include <string>

namespace window {

std::wstring Wide(const std::string& utf8);

// The title of the running program, from its real file name.
std::string ApplicationTitle();

}  // namespace window
