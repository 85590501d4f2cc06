// A horizontal progress gauge with its percentage written on the bar, as a
// child window of its own class.
#pragma once

#include "FormDesign.h"
#include "host/WindowsApi.h"

namespace window {

class TCGauge {
public:
    TCGauge(HWND parent, const RECT& place, HFONT font);
    TCGauge(const TCGauge&) = delete;
    TCGauge& operator=(const TCGauge&) = delete;

    // The percentage shown, clamped to 0..100. When it changes, the gauge
    // repaints at once, without waiting for the message loop.
    void SetProgress(int progress);
    int Progress() const { return Percent; }
    void SetVisible(bool visible);
    bool Visible() const;
    HWND Handle() const { return Window; }

    design::TColour ForeColor = design::GaugeFill;
    design::TColour BackColor = design::GaugeBack;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc) const;

    HWND Window = nullptr;
    HFONT Font;
    int Percent = 0;
};

}  // namespace window
