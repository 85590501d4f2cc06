/*
 * Builds a dialog template in memory as a run of 16-bit words, and works out the pixel size of a
 * dialog given in dialog units. The constructor writes the header; each Add then appends one item
 * and counts it there. Template() points into the vector, so take the pointer after the last Add,
 * which may move the storage.
 */
#include "DialogTemplate.h"

#include "FormDesign.h"
#include "Win32Text.h"

#include <cstring>

namespace window {

namespace {

// The form's font in points: its character height at 96 dots per inch.
constexpr WORD FontPoints = (-design::FontHeight * 72 + 48) / 96;

// Appends a value word by word in memory order, so the DWORD 0x50010000 becomes 0x0000, then
// 0x5001. The assertion keeps out types that do not fill whole words.
template <class T> void Put(std::vector<WORD>& words, T value) {
    static_assert(sizeof(T) % sizeof(WORD) == 0);
    for (std::size_t i = 0; i < sizeof(T) / sizeof(WORD); ++i) {
        WORD part;
        std::memcpy(&part, reinterpret_cast<const unsigned char*>(&value) + i * sizeof(WORD), sizeof part);
        words.push_back(part);
    }
}

}  // namespace

// DS_SETFONT makes the dialog manager read a point size and a face name after the title; without
// it those words would be taken for the first item.
TDialogTemplate::TDialogTemplate(const std::wstring& title, DWORD style, short width, short height) {
    // DLGTEMPLATE, then no menu, the standard class, the title and the font.
    Put(Words, style | DS_SETFONT);
    Put(Words, DWORD{0});
    Put(Words, WORD{0});  // the count of items, counted by Add
    for (const short value : {short{0}, short{0}, width, height}) Put(Words, value);
    Put(Words, WORD{0});
    Put(Words, WORD{0});
    Text(title);
    Put(Words, FontPoints);
    Text(Wide(design::FontName));
}

SIZE DialogSize(short width, short height, DWORD style, int dpi) {
    HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
    HFONT font = CreateFontW(-MulDiv(FontPoints, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             Wide(design::FontName).c_str());
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    // The average width as the dialog manager takes it: of the 52 letters.
    SIZE letters{};
    GetTextExtentPoint32W(screen, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    // The average width is rounded: letters 338 pixels wide give 338 / 26 = 13, then (13 + 1) / 2
    // = 7. A width of 200 units is then 200 * 7 / 4 = 350 pixels.
    const int across = (letters.cx / 26 + 1) / 2, down = metrics.tmHeight;
    const RECT client{0, 0, MulDiv(width, across, 4), MulDiv(height, down, 8)};
    RECT frame = client;
    // The frame comes out in the system's dots per inch, so what it adds is scaled: 6 extra pixels
    // at 96 become 9 at 144.
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    // The frame as the system draws it at `dpi`.
    const int frameWidth = MulDiv((frame.right - frame.left) - client.right, dpi, systemDpi);
    const int frameHeight = MulDiv((frame.bottom - frame.top) - client.bottom, dpi, systemDpi);
    return SIZE{client.right + frameWidth, client.bottom + frameHeight};
}

// Doubles the ampersands, so "R&D" becomes "R&&D" and is shown as "R&D".
std::wstring PlainText(const std::string& text) {
    std::wstring plain;
    for (const wchar_t c : Wide(text)) {
        if (c == L'&') plain += L'&';
        plain += c;
    }
    return plain;
}

void TDialogTemplate::Align() {
    // Items start on a DWORD boundary; the vector's storage is aligned.
    if (Words.size() % 2) Words.push_back(0);
}

void TDialogTemplate::Text(const std::wstring& text) {
    for (const wchar_t c : text) Words.push_back(static_cast<WORD>(c));
    Words.push_back(0);
}

// Writes the fixed part of an item; the caller must follow it with class, text and creation data,
// in that order.
void TDialogTemplate::Item(DWORD style, short x, short y, short width, short height, WORD id) {
    Align();
    Put(Words, style | WS_CHILD | WS_VISIBLE);
    Put(Words, DWORD{0});
    for (const short value : {x, y, width, height}) Put(Words, value);
    Put(Words, id);
    // Index 4 comes after the style and the extended style, two words each.
    ++Words[4];  // DLGTEMPLATE::cdit
}

void TDialogTemplate::Add(TItemClass type, const std::wstring& text, DWORD style, short x, short y, short width,
                          short height, WORD id) {
    Item(style, x, y, width, height, id);
    // This mark says that a predefined class number follows instead of a name.
    Put(Words, WORD{0xFFFF});
    Put(Words, static_cast<WORD>(type));
    Text(text);
    Put(Words, WORD{0});  // no creation data
}

void TDialogTemplate::Add(const wchar_t* type, const std::wstring& text, DWORD style, short x, short y, short width,
                          short height, WORD id) {
    Item(style, x, y, width, height, id);
    Text(type);
    Text(text);
    Put(Words, WORD{0});
}

}  // namespace window
