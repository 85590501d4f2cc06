// The system's message box, made wide enough for its caption: Windows and
// Wine size a box by its text and buttons alone, so a short text would cut
// the caption ("Histodb…").
#pragma once

#include "host/WindowsApi.h"

#include <string>

namespace window {

// MessageBoxW, the box widened before it shows where its caption needs it,
// with its contents kept centred.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// The width of `text` on the screen in `font`.
int TextWidth(const LOGFONTW& font, const std::wstring& text);

// The width of a window whose title bar shows `caption` in full beside its
// buttons, in the system's caption font or a window manager's.
int WidthForCaption(const std::wstring& caption);

}  // namespace window
