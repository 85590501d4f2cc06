// Everything the window asks of its user: a file name and the dismissal of a
// message box. The form goes through this so that tests can answer in place
// of a person; QtUserDialogs.h has the real dialogs.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace window {

class TFileDialog;

class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;

    // Shows `dialog` (its title, filter and last name) and returns the name
    // the user chose, or nothing when the dialog was cancelled.
    virtual std::optional<QString> AskFileName(QWidget* owner, const TFileDialog& dialog) = 0;
    // A message with one OK button and no icon; returns when it is closed.
    virtual void ShowMessage(QWidget* owner, const QString& caption, const QString& text) = 0;
    // The same with an error icon.
    virtual void ShowError(QWidget* owner, const QString& caption, const QString& text) = 0;
};

}  // namespace window
