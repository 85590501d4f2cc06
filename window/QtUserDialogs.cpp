/*
 * Shows the file dialog and the message boxes through Qt, each blocking its caller until the user
 * closes it. AskFileName carries the dialog's description over to a QFileDialog and brings the
 * answer back, while the two message methods share one helper and differ only in the icon.
 */
#include "QtUserDialogs.h"

#include "FileDialog.h"

#include <QFileDialog>
#include <QMessageBox>

namespace window {

// Nothing means the user cancelled; an empty name means the dialog was accepted without a file.
std::optional<QString> TQtUserDialogs::AskFileName(QWidget* owner, const TFileDialog& dialog) {
    const bool save = dialog.Kind == TFileDialog::TKind::Save;
    QFileDialog box(owner, dialog.Title);
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A typed name is accepted as it stands, and an existing table is
    // replaced without a question.
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setNameFilters(QtNameFilters(dialog.Filter));
    box.setDefaultSuffix(dialog.DefaultExt);
    // Qt works with forward slashes, so names are converted on the way in and back on the way out.
    if (!dialog.FileName.isEmpty()) box.selectFile(QDir::fromNativeSeparators(dialog.FileName));
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = box.selectedFiles();
    return files.isEmpty() ? QString() : QDir::toNativeSeparators(files.first());
}

namespace {

void Show(QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    // Otherwise Qt guesses the format, and a text that looks like markup would lose its tags.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void TQtUserDialogs::ShowMessage(QWidget* owner, const QString& caption, const QString& text) {
    Show(owner, QMessageBox::NoIcon, caption, text);
}

void TQtUserDialogs::ShowError(QWidget* owner, const QString& caption, const QString& text) {
    Show(owner, QMessageBox::Critical, caption, text);
}

}  // namespace window
