// A dialog box described in memory, for DialogBoxIndirectParamW: the
// system's dialog manager then gives it the keyboard (Tab, the arrows in a
// group of choices, Enter for the default button, Esc for Cancel) and
// measures it in dialog units, which follow its font and the screen's dots
// per inch.
#pragma once

#include "host/WindowsApi.h"

#include <string>
#include <vector>

namespace window {

// The classes the system predefines for dialog items.
enum class TItemClass : WORD { Button = 0x0080, Edit = 0x0081, Static = 0x0082, ComboBox = 0x0085 };

class TDialogTemplate {
public:
    // A dialog of `width` by `height` dialog units in the form's font.
    TDialogTemplate(const std::wstring& title, DWORD style, short width, short height);

    // An item at (x, y), `width` by `height` dialog units; always a
    // visible child.
    void Add(TItemClass type, const std::wstring& text, DWORD style, short x, short y, short width, short height,
             WORD id);
    // The same for a class known by its name (a common control, the face's own).
    void Add(const wchar_t* type, const std::wstring& text, DWORD style, short x, short y, short width, short height,
             WORD id);

    const DLGTEMPLATE* Template() const { return reinterpret_cast<const DLGTEMPLATE*>(Words.data()); }

private:
    void Item(DWORD style, short x, short y, short width, short height, WORD id);
    void Text(const std::wstring& text);
    void Align();

    std::vector<WORD> Words;
};

// The size on the screen, its frame included, of a dialog of `width` by
// `height` dialog units with `style` in the form's font at `dpi` dots per
// inch, as the system measures it: a horizontal unit is a quarter of the
// font's average character width, a vertical one an eighth of its height.
SIZE DialogSize(short width, short height, DWORD style, int dpi);

// A control's text (UTF-8) shown as it stands: a "&" would underline the
// character after it.
std::wstring PlainText(const std::string& text);

}  // namespace window
