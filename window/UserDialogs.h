// Everything the window asks of its user: file and folder names, the table
// options, the look at a recording, and the dismissal of a message box. The
// form goes through this so that tests can answer in place of a person;
// each face has the real dialogs of its toolkit, owned by its window, and
// draws them from what the shared form gives them. Texts are UTF-8.
#pragma once

#include "TableOptions.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace window {

class TFileDialog;
class TFolderDialog;
class TRecordingView;

// How the look at a recording was left.
enum class TLookAnswer { Closed, Convert };

class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;

    // Shows `dialog` (its title, filter and last name) and returns the name
    // the user chose, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> AskFileName(const TFileDialog& dialog) = 0;
    // The same for an open dialog that takes several files.
    virtual std::optional<std::vector<std::string>> AskFileNames(const TFileDialog& dialog) = 0;
    // A folder, offering the dialog's last one.
    virtual std::optional<std::string> AskFolder(const TFolderDialog& dialog) = 0;
    // A message with one OK button and no icon; returns when it is closed.
    virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
    // The same with an error icon.
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;

    // The table options dialog (TableOptionsTexts), modal, showing
    // `options`. "Defaults" shows TTableOptions{}. OK asks `check`: a
    // refusal is shown in the dialog, which stays open with the focus in
    // the refused field; nothing closes it with the options accepted.
    // Returns them, or nothing when the dialog was cancelled.
    using TOptionsCheck = std::function<std::optional<TOptionsRefusal>(const TTableOptions& options)>;
    virtual std::optional<TTableOptions> AskTableOptions(const TTableOptions& options, const TOptionsCheck& check) = 0;

    // The look at a recording, modal: the view's facts and chart once it has
    // read them, its progress until then. "Save chart as SVG…" calls
    // `saveChart` (which asks for the file and says how it went); "Convert…"
    // ends the dialog with Convert. A view that fails ends it at once,
    // Closed: its failure is the form's to say.
    virtual TLookAnswer ShowRecording(TRecordingView& view, const std::function<void()>& saveChart) = 0;
};

}  // namespace window
