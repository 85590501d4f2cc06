// Everything the window asks of its user: a file name and the dismissal of a
// message box. The form goes through this so that tests can answer in place
// of a person; each face has the real dialogs of its toolkit, owned by its
// window. Texts are UTF-8.
#pragma once

#include <optional>
#include <string>

namespace window {

class TFileDialog;

class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;

    // Shows `dialog` (its title, filter and last name) and returns the name
    // the user chose, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> AskFileName(const TFileDialog& dialog) = 0;
    // A message with one OK button and no icon; returns when it is closed.
    virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
    // The same with an error icon.
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
};

}  // namespace window
