// <windows.h> as this project includes it: lean, without the min and max
// macros.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace host {

// The UTF-8 form of the system's UTF-16 text: `length` characters, or up
// to the terminating zero when it is -1.
std::string Utf8Of(const wchar_t* text, int length = -1);

// The UTF-16 form of UTF-8 text; a byte that is not part of valid UTF-8
// becomes U+FFFD.
std::wstring WideOf(std::string_view text);

}  // namespace host
