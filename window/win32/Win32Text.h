// Texts between the shared form (UTF-8) and the wide-character Windows calls
// (UTF-16), and the application's title as Windows gives it.
#pragma once

#include <string>

namespace window {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// The title of the running program, from its real file name.
std::string ApplicationTitle();

}  // namespace window
