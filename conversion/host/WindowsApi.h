// <windows.h> as this project includes it: lean, without the min and max
// macros, and without its ReplaceFile macro (ReplaceFileW), which would
// otherwise rename host::ReplaceFile wherever both are seen.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef ReplaceFile

#include <string>

namespace host {

// The UTF-8 form of the system's UTF-16 text: `length` characters, or up
// to the terminating zero when it is -1.
std::string Utf8Of(const wchar_t* text, int length = -1);

}  // namespace host
