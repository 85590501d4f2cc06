/*
 * Turns UTF-8 into UTF-16 by measuring first and then filling, and builds the title from the
 * executable's path, lending ApplicationTitleOf a lower-casing step done by Windows.
 */
#include "Win32Text.h"

#include "Application.h"
#include "host/WindowsApi.h"

#include <vector>

namespace window {

std::wstring Wide(const std::string& utf8) {
    // MultiByteToWideChar fails on a length of zero.
    if (utf8.empty()) return {};
    // With an explicit length no closing NUL is counted: "é", two bytes, gives 1.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string ApplicationTitle() {
    std::vector<wchar_t> file(32768);
    const DWORD length = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
    return ApplicationTitleOf(host::Utf8Of(file.data(), static_cast<int>(length)), [](const std::string& text) {
        std::wstring wide = Wide(text);
        // Lowers in place, so the length stays the same.
        if (!wide.empty()) CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
        return host::Utf8Of(wide.c_str());
    });
}

}  // namespace window
