// A flat picture button as a child window of its own class: no background
// of its own, the picture's ground colour (its bottom-left pixel)
// transparent, a raised one-pixel edge only under the pointer and a sunken
// one while pressed, the picture then moved one pixel right and down. A
// click is sent to the parent as WM_COMMAND with BN_CLICKED.
#pragma once

#include "host/WindowsApi.h"

namespace window {

class TSpeedButton {
public:
    TSpeedButton(HWND parent, int id, const RECT& place, HBITMAP picture);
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
    bool Hot = false;
    bool Pressed = false;
};

}  // namespace window
