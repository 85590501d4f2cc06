/*
 * Turns the program's questions and messages into modal Qt dialogs and their results back into
 * UTF-8 values. A file or folder question splits the remembered name with OfferedName into a
 * folder to open and a name in it, runs the dialog with exec(), and returns the selection with
 * native separators. File filters pass through QtNameFilters first. An empty optional means that
 * the user cancelled. The dialogs live on the stack with Owner as parent, so none outlasts its
 * call.
 */
#include "QtUserDialogs.h"

#include "FileDialog.h"
#include "QtApplication.h"
#include "RecordingDialog.h"
#include "TableOptionsDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace window {

std::optional<std::string> TQtUserDialogs::AskFileName(const TFileDialog& dialog) {
    const bool save = dialog.Kind == TFileDialog::TKind::Save;
    QFileDialog box(Owner, QStringOf(dialog.Title));
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A typed name is accepted as it stands, and an existing table is
    // replaced without a question.
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setNameFilters(QtNameFilters(QStringOf(dialog.Filter)));
    box.setDefaultSuffix(QStringOf(dialog.DefaultExt));
    if (!dialog.FileName.empty()) {
        // Qt's paths use forward slashes, so the name is converted on the way in and back on the
        // way out.
        const TOfferedName offered = OfferedName(QDir::fromNativeSeparators(QStringOf(dialog.FileName)));
        if (!offered.Folder.isEmpty()) box.setDirectory(offered.Folder);
        box.selectFile(offered.Name);
    }
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = box.selectedFiles();
    // Accepted without a selection gives an empty string, which callers can tell from the nullopt
    // of a cancelled dialog.
    return files.isEmpty() ? std::string() : Utf8Of(QDir::toNativeSeparators(files.first()));
}

std::optional<std::vector<std::string>> TQtUserDialogs::AskFileNames(const TFileDialog& dialog) {
    QFileDialog box(Owner, QStringOf(dialog.Title));
    box.setAcceptMode(QFileDialog::AcceptOpen);
    // Several files may be picked, but unlike in AskFileName each of them must exist.
    box.setFileMode(QFileDialog::ExistingFiles);
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setNameFilters(QtNameFilters(QStringOf(dialog.Filter)));
    if (!dialog.FileName.empty()) {
        const TOfferedName offered = OfferedName(QDir::fromNativeSeparators(QStringOf(dialog.FileName)));
        // Only the folder is taken over; the remembered name itself is not offered here.
        if (!offered.Folder.isEmpty()) box.setDirectory(offered.Folder);
    }
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::string> names;
    for (const QString& file : box.selectedFiles()) names.push_back(Utf8Of(QDir::toNativeSeparators(file)));
    return names;
}

std::optional<std::string> TQtUserDialogs::AskFolder(const TFolderDialog& dialog) {
    QFileDialog box(Owner, QStringOf(dialog.Title));
    box.setFileMode(QFileDialog::Directory);
    box.setOption(QFileDialog::ShowDirsOnly);
    // The remembered folder is split like a file name: its nearest existing parent is opened, and
    // the folder is offered as a name in it.
    if (!dialog.FolderName.empty()) {
        const TOfferedName offered = OfferedName(QDir::fromNativeSeparators(QStringOf(dialog.FolderName)));
        if (!offered.Folder.isEmpty()) box.setDirectory(offered.Folder);
        box.selectFile(offered.Name);
    }
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList folders = box.selectedFiles();
    return folders.isEmpty() ? std::string() : Utf8Of(QDir::toNativeSeparators(folders.first()));
}

std::optional<TTableOptions> TQtUserDialogs::AskTableOptions(const TTableOptions& options, const TOptionsCheck& check) {
    TTableOptionsDialog box(options, check, Owner);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.Options();
}

TLookAnswer TQtUserDialogs::ShowRecording(TRecordingView& view, const std::function<void()>& saveChart) {
    TRecordingDialog box(view, saveChart, Owner);
    // The result of exec() is not needed: Answer() tells Convert from every other way of closing.
    box.exec();
    return box.Answer();
}

TOfferedName OfferedName(const QString& name) {
    const QFileInfo file(name);
    // A relative name gives no folder to open, so it is offered whole and the dialog keeps its own
    // starting folder.
    if (file.isRelative()) return {QString(), name};
    // Climbs to the nearest folder that exists. For /data/old/run/a.csv with only /data left, it
    // goes from /data/old/run over /data/old to /data, and the name becomes old/run/a.csv. The
    // root test ends the climb even when the root itself is missing, such as a drive that is gone.
    QString folder = file.absolutePath();
    while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot()) folder = QFileInfo(folder).absolutePath();
    return {folder, QDir(folder).relativeFilePath(file.absoluteFilePath())};
}

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, and a last one without a partner is dropped. "Tables|*.csv;*.txt"
    // becomes "Tables (*.csv *.txt)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // The description is shown as it stands; the patterns go in the last
        // parentheses, where the dialog looks for them and hides them.
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

namespace {

void Show(QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    // Keeps Qt from taking a text with characters such as < for markup.
    box.setTextFormat(Qt::PlainText);
    // Wide enough for the whole caption on the title bar, with room for the
    // window manager's buttons beside it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int width = QFontMetrics(box.font()).horizontalAdvance(caption) + 120;
        // The message box sets its own size from its layout, so the width is forced from inside:
        // an empty row below the others, across all columns, that cannot become narrower than the
        // caption needs.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
}

}  // namespace

void TQtUserDialogs::ShowMessage(const std::string& caption, const std::string& text) {
    Show(Owner, QMessageBox::NoIcon, QStringOf(caption), QStringOf(text));
}

void TQtUserDialogs::ShowError(const std::string& caption, const std::string& text) {
    Show(Owner, QMessageBox::Critical, QStringOf(caption), QStringOf(text));
}

}  // namespace window
