// The real dialogs: QFileDialog and QMessageBox.
#pragma once

#include "UserDialogs.h"

namespace window {

// Answers the dialog interface with modal Qt boxes over the given owner, adding no fields, so no
// call depends on an earlier one.
class TQtUserDialogs : public TUserDialogs {
public:
    std::optional<QString> AskFileName(QWidget* owner, const TFileDialog& dialog) override;
    void ShowMessage(QWidget* owner, const QString& caption, const QString& text) override;
    void ShowError(QWidget* owner, const QString& caption, const QString& text) override;
};

}  // namespace window
