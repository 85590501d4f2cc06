// A flat picture button as a child window of its own class: no background
// of its own, the picture's ground colour (its bottom-left pixel)
// transparent, a raised edge only under the pointer and a sunken one while
// pressed, the picture then moved right and down. The edge and the move are
// one pixel at 100 % and grow with the screen's scale. A click is sent to
// the parent as WM_COMMAND with BN_CLICKED.
#pragma once

#include "host/WindowsApi.h"

namespace window {

class TSpeedButton {
public:
    // `edgeWidth`: the edge's width and the press's move in device pixels.
    TSpeedButton(HWND parent, int id, const RECT& place, HBITMAP picture, int edgeWidth);
    TSpeedButton(const TSpeedButton&) = delete;
    TSpeedButton& operator=(const TSpeedButton&) = delete;
    ~TSpeedButton();

    HWND Handle() const { return Window; }
    bool MouseInControl() const { return Hot; }
    bool Down() const { return Pressed; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc) const;
    void SetState(bool hot, bool pressed);
    bool PointerOver() const;

    HWND Window = nullptr;
    HBITMAP Picture;
    int EdgeWidth;
    bool Hot = false;
    bool Pressed = false;
};

// The button's edge width in device pixels at `dpi` dots per inch: one pixel
// at 100 %, scaled like the window and its picture.
int EdgeWidthFor(int dpi);

// The button's edge, `width` device pixels wide just inside `area`: light
// above and to the left, dark below and to the right; the other way round
// (sunken) when `pressed`.
void PaintEdge(HDC dc, const RECT& area, bool pressed, int width);

}  // namespace window
