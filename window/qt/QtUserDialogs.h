// The real dialogs: QFileDialog and QMessageBox, the table options and the
// look at a recording, owned by the window.
#pragma once

#include "UserDialogs.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace window {

class TQtUserDialogs : public TUserDialogs {
public:
    // The window the dialogs belong to; none until it exists.
    void SetOwner(QWidget* owner) { Owner = owner; }

    std::optional<std::string> AskFileName(const TFileDialog& dialog) override;
    std::optional<std::vector<std::string>> AskFileNames(const TFileDialog& dialog) override;
    std::optional<std::string> AskFolder(const TFolderDialog& dialog) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    std::optional<TTableOptions> AskTableOptions(const TTableOptions& options, const TOptionsCheck& check) override;
    TLookAnswer ShowRecording(TRecordingView& view, const std::function<void()>& saveChart) override;

private:
    QWidget* Owner = nullptr;
};

// Filter pairs as Qt's name filters, "description (pattern pattern)".
QStringList QtNameFilters(const QString& filter);

// Where a file dialog opens and the name it offers, for a remembered `name`:
// the folder part of it that exists, and the rest of the name relative to
// that folder, so that accepting it gives `name` back unchanged even when
// its folder is gone.
struct TOfferedName {
    QString Folder;
    QString Name;
};
TOfferedName OfferedName(const QString& name);

}  // namespace window
