// The program's only window on Win32: a picture button that converts one
// history file into one table per click, two file dialogs and a progress
// gauge. The click's steps are the shared ones (MainForm.h). The menu of
// additions (WindowTexts.h) is in the window's system menu, under a
// separator, and comes up on a right-click too. The window is aware of the
// system's dots per inch and scales everything by it.
#pragma once

#include "MainForm.h"
#include "OwnWindows.h"
#include "host/WindowsApi.h"

#include <shellapi.h>

#include <memory>
#include <optional>

namespace window {

class TCGauge;
class TOptionsNote;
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
    // The same from the message loop, once it runs: the window is then the
    // active one, and the dialogs and the last message box it shows get the
    // keyboard.
    void ConvertWhenShown(const std::string& historyPath);

    TMainFormSteps& Steps() { return FormSteps; }
    TSpeedButton& SpeedButton1() { return *Button; }
    TCGauge& CGauge_Progress() { return *Gauge; }
    TOptionsNote& Label_Options() { return *Note; }
    // The menu of a right-click; the system menu holds the same commands.
    HMENU AdditionsMenu() const { return Additions; }
    // Pixels on the screen for `pixels` at 100 %.
    int Scaled(int pixels) const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Dropped(HDROP drop);
    void ShowAdditionsMenu(LPARAM at);

    void PaintNow() override;
    void ShowGauge(bool visible) override;
    void SetGaugeProgress(int percent) override;
    void SetCaption(const std::string& caption) override;
    void ProcessPaintAndSystemEvents() override;
    void CloseNow() override;
    void ShowOptionsNote(const std::string& note) override;

    TMainFormSteps FormSteps;
    HWND Window = nullptr;
    int Dpi = 96;
    TGdiObject<HFONT> Font;
    TGdiObject<HBRUSH> Background;
    std::unique_ptr<TSpeedButton> Button;
    std::unique_ptr<TCGauge> Gauge;
    std::unique_ptr<TOptionsNote> Note;
    HMENU Additions = nullptr;
    std::string ShownHistoryPath;
};

// The identifier of a command of the menu of additions, in the system menu
// and the menu of a right-click (a multiple of 16, below the system's own);
// nothing for any other.
UINT MenuCommandId(TMenuCommand command);
std::optional<TMenuCommand> MenuCommandOf(UINT id);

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
