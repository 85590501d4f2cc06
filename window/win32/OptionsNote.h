// The one-line note of the table options chosen, in the gauge strip and
// drawn as the gauge is: a single black border, the bar's colour on white;
// cut with an ellipsis where it is longer than the strip, the whole of it
// then in the tip of the pointer over the strip.
#pragma once

#include "host/WindowsApi.h"

#include <string>

namespace window {

class TOptionsNote {
public:
    TOptionsNote(HWND parent, const RECT& place, HFONT font);
    TOptionsNote(const TOptionsNote&) = delete;
    TOptionsNote& operator=(const TOptionsNote&) = delete;

    // Shows `note` (UTF-8) over the gauge; an empty one hides it.
    void Show(const std::string& note);
    const std::wstring& Text() const { return Note; }
    bool Visible() const { return IsWindowVisible(Window) != FALSE; }
    HWND Handle() const { return Window; }
    // The tip over the strip: the whole note, empty while none is shown.
    HWND TipHandle() const { return Tip; }
    std::wstring TipText() const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc) const;

    HWND Window = nullptr;
    HWND Tip = nullptr;
    HFONT Font;
    std::wstring Note;
};

}  // namespace window
