// The click handler's steps as both faces run them: the open dialog, the
// save dialog, the conversion on the window's thread with the gauge moving,
// and errors to the error display. A face builds the window with its own
// toolkit and lends it to these steps through TFormFace.
#pragma once

#include "FileDialog.h"

#include <chrono>
#include <exception>
#include <functional>
#include <string>

namespace window {

class TUserDialogs;

// What the steps ask of the window.
class TFormFace {
public:
    virtual ~TFormFace() = default;
    // Paints the whole window now: the dialogs covered it, and the run
    // that follows paints only what it changes.
    virtual void PaintNow() = 0;
    virtual void ShowGauge(bool visible) = 0;
    // Sets the gauge, which repaints itself at once when its whole
    // percentage changes.
    virtual void SetGaugeProgress(int percent) = 0;
    // Sets the window's caption.
    virtual void SetCaption(const std::string& caption) = 0;
    // Handles what is waiting for the window: painting and the system's
    // messages (a close, the end of the session, the desktop asking whether
    // the program is alive). Clicks and keys on the form are dropped.
    virtual void ProcessPaintAndSystemEvents() = 0;
    // Closes the window, which ends the program.
    virtual void CloseNow() = 0;
};

class TMainFormSteps {
public:
    TMainFormSteps(TUserDialogs& dialogs, TFormFace& face, std::string applicationTitle);

    // SpeedButton1Click: asks for the history file and the table, then
    // converts. An impossible start date or time is thrown
    // (conversion::EConvertError) for the error display.
    void SpeedButton1Click();
    // The same with a history file given from outside the window (its
    // command line, a file dropped on it), as if chosen in the open dialog.
    // One that cannot be converted (missing, unreadable, cut short) gets
    // its message before any dialog, and the open dialog keeps its name.
    void ConvertFrom(const std::string& historyPath);

    // The click as the event loop runs it: an error goes to the error
    // display and the window carries on; a run stopped by a close closes
    // the window. Ignored while a run is going on.
    void Click();
    void ClickWith(const std::string& historyPath);

    // The error display: error icon, the application title as caption, the
    // text with its full stop.
    void ShowException(const std::exception& error);
    // The message operation: one OK button, no icon, the application title.
    void ShowMessage(const std::string& text);

    bool Running() const { return IsRunning; }
    // The window is asked to close or the session to end: true when idle;
    // during a run false, and the run stops at its next piece of records,
    // the window closing after it.
    bool MayClose();
    // The window is closing or the session is ending: a run in progress
    // stops cleanly at its next piece of records. Once it has, the window
    // closes.
    void RequestStop() { StopWasRequested = true; }

    // Asked with the window's own stop while a run goes on; true stops the
    // run the same way, without closing the window (start-up binds it to
    // the stop signals). Left empty, only a close stops a run.
    std::function<bool()> StopSignalled;

    TFileDialog OpenDialog_HIS;
    TFileDialog SaveDialog_DBF;
    // The least time between two rounds of ProcessPaintAndSystemEvents
    // during a run.
    std::chrono::milliseconds EventInterval{200};

private:
    void Convert();
    void KeepAlive();
    template <class TStep> void Guarded(TStep step);

    TUserDialogs& Dialogs;
    TFormFace& Face;
    std::string Title;
    bool IsRunning = false;
    bool StopWasRequested = false;
    std::chrono::steady_clock::time_point LastEvents;
};

}  // namespace window
