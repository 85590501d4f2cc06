// The click handler's steps as both faces run them: the open dialog, the
// save dialog, the conversion on the window's thread with the gauge moving,
// and errors to the error display; and the additions of the window's menu
// (WindowTexts.h): the table options, several files into a folder, a look
// at a recording and the about box. A face builds the window with its own
// toolkit and lends it to these steps through TFormFace.
#pragma once

#include "Conversion.h"
#include "RunPlan.h"
#include "FileDialog.h"
#include "TableOptions.h"
#include "WindowTexts.h"

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace window {

class TUserDialogs;
class TRecordingView;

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
    // Shows `note` (one line, in the gauge strip, in the gauge's colours)
    // while no run goes on; an empty note shows nothing there. Only called
    // once table options are chosen.
    virtual void ShowOptionsNote(const std::string& note) = 0;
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

    // The click as the faces' SpeedButton1Click(Sender) runs it, and a
    // history file given from outside: an error goes to the error
    // display and the window carries on; a run stopped by a close closes
    // the window. Ignored while a run is going on.
    void Click();
    void ClickWith(const std::string& historyPath);
    // Files dropped on the window: one history file goes on as ClickWith
    // does, several to the folder dialog of Convert several files; other
    // files are left out, and a message after that names them (alone when
    // they were all that was dropped).
    void ClickWithFiles(const std::vector<std::string>& paths);
    // A command of the window's menu, run as a click is.
    void MenuCommand(TMenuCommand command);

    // The menu's commands, each as its steps go.
    // Table options: the dialog; the choices hold until the program ends.
    void TableOptionsClick();
    // An open dialog of several history files, then ConvertSeveral.
    void ConvertSeveralClick();
    // The folder dialog, then each file converted into the folder under its
    // own name, with the table options, the gauge over all of them; one
    // message at the end. A stop ends the file in progress cleanly and
    // leaves the rest.
    // With "one table from all" in the table options: the table's save
    // dialog instead, then one table of all the files' records in time
    // order, and the notes of the join in the message at the end.
    void ConvertSeveral(const std::vector<std::string>& historyPaths);
    // The open dialog, then the look at the chosen recording; "Convert…"
    // goes on to the save dialog with it. A recording that cannot be looked
    // at gets its message instead, before the look or once the look ends.
    void LookAtRecordingClick();
    void AboutClick();

    // The table options chosen, and the shape they make.
    const TTableOptions& Options() const { return ChosenOptions; }
    const conversion::TTableShape& Shape() const { return ChosenShape; }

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
    TFileDialog OpenDialog_Several;
    TFolderDialog FolderDialog_Tables;
    TFileDialog SaveDialog_Chart;
    // The version the about box shows.
    std::string Version;
    // The least time between two rounds of ProcessPaintAndSystemEvents
    // during a run.
    std::chrono::milliseconds EventInterval{200};

private:
    void Convert();
    void ConvertIntoOne(const std::vector<std::string>& historyPaths);
    // The request of the open dialog's history file with the table options,
    // into the save dialog's table.
    conversion::TRunRequest OneFileRequest() const;
    // The plan of `request` (a table not named yet), shown before the save
    // dialog when it finds a recording that cannot be read, converted with
    // the options or joined: true when there is none.
    bool RecordingsFit(const conversion::TRunRequest& request);
    // Plans and runs `request` into one table, then one message: the table
    // written with the notes and the options applied, then the spreadsheet
    // warning; or why it was refused or failed, the cause below.
    void RunOneTable(const conversion::TRunRequest& request);
    // Offers the save dialog for the table options' format.
    bool AskTableName();
    // The events of a run on this window: the gauge, the caption while it
    // waits, the window's events while it runs, the stop.
    conversion::TRunEvents RunEvents();
    // The table options differ from the recorder's table, and the line that
    // names them (in the gauge strip and the success message).
    bool OptionsChosen() const { return !ChosenShape.IsPlain() || ChosenOptions.OneTable; }
    std::string OptionsLine() const { return AppliedOptionsLine(ChosenShape, ChosenOptions.OneTable); }
    // Runs `run` with the options' note out of the gauge strip, where the
    // run shows its progress; the note comes back however it ends.
    conversion::TRunResult WithoutOptionsNote(const std::function<conversion::TRunResult()>& run);
    // The run goes on: the flag is set for as long as the object lives.
    struct TRunning {
        explicit TRunning(bool& flag) : Flag(flag) { Flag = true; }
        ~TRunning() { Flag = false; }
        bool& Flag;
    };
    // After the success message: the table (or the first part, or the
    // first of several files') holds more records than a spreadsheet shows.
    void WarnOfLongTable(const conversion::TPlannedTable& table);
    void SaveChart(const TRecordingView& view);
    void KeepAlive();
    template <class TStep> void Guarded(TStep step);

    TUserDialogs& Dialogs;
    TFormFace& Face;
    std::string Title;
    bool IsRunning = false;
    bool StopWasRequested = false;
    std::chrono::steady_clock::time_point LastEvents;
    TTableOptions ChosenOptions;
    conversion::TTableShape ChosenShape;
    // The format SaveDialog_DBF's name was last given for.
    conversion::TTableFormat NamedFormat = conversion::TTableFormat::Dbf;
};

}  // namespace window
