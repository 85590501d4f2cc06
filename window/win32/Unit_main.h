// The program's only window on Win32: a picture button that converts one
// history file into one table per click, two file dialogs and a progress
// gauge. The click's steps are the shared ones (MainForm.h). The window is
// aware of the system's dots per inch and scales everything by it.
#pragma once

#include "MainForm.h"
#include "OwnWindows.h"
#include "host/WindowsApi.h"

#include <shellapi.h>

#include <memory>

namespace window {

class TCGauge;
class TSpeedButton;
class TUserDialogs;

class TForm_Main : private TFormFace {
public:
    explicit TForm_Main(TUserDialogs& dialogs);
    TForm_Main(const TForm_Main&) = delete;
    TForm_Main& operator=(const TForm_Main&) = delete;
    ~TForm_Main() override;

    void Show();
    HWND Handle() const { return Window; }

    // The button's click handler: asks for the history file and the table,
    // then converts on this thread, the gauge showing the progress; an error
    // (an impossible start date or time) goes to the error display. Ignored
    // while a run goes on.
    void SpeedButton1Click(void* Sender);
    // Goes on with the save dialog for a history file given from outside,
    // as if it had been chosen in the open dialog; errors are shown.
    void ConvertFrom(const std::string& historyPath);

    TMainFormSteps& Steps() { return FormSteps; }
    TSpeedButton& SpeedButton1() { return *Button; }
    TCGauge& CGauge_Progress() { return *Gauge; }
    // Pixels on the screen for `pixels` at 100 %.
    int Scaled(int pixels) const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Dropped(HDROP drop);

    void PaintNow() override;
    void ShowGauge(bool visible) override;
    void SetGaugeProgress(int percent) override;
    void SetCaption(const std::string& caption) override;
    void ProcessPaintAndSystemEvents() override;
    void CloseNow() override;
    // No table options are chosen without the menu of additions.
    void ShowOptionsNote(const std::string&) override {}

    TMainFormSteps FormSteps;
    HWND Window = nullptr;
    int Dpi = 96;
    TGdiObject<HFONT> Font;
    TGdiObject<HBRUSH> Background;
    std::unique_ptr<TSpeedButton> Button;
    std::unique_ptr<TCGauge> Gauge;
};

// The picture painted for `dpi` dots per inch: the largest of 100, 150 and
// 200 % that is not larger than the screen's scale.
int ArtworkPercentFor(int dpi);

// The button's picture for `percent` (100, 150 or 200) from the program's
// resources, as a 24-bit bitmap; nothing when it is missing or damaged.
HBITMAP LoadArtwork(int percent);

// True for a message the form drops during a run: keys and the mouse on the
// window's client area. The title bar and the system keys (Alt+F4) still
// work, so the window can be moved and closed.
bool IsDroppedDuringRun(const MSG& message);

}  // namespace window
