#include "FileDialog.h"

#include "UserDialogs.h"

#include <QDir>
#include <QWidget>

namespace window {

TFileDialog::TFileDialog(TKind kind, TUserDialogs& dialogs, QWidget* owner)
    : QObject(owner), Kind(kind), Dialogs(dialogs), Owner(owner) {}

bool TFileDialog::Execute() {
    const std::optional<QString> answer = Dialogs.AskFileName(Owner, *this);
    if (!answer) return false;
    FileName = WithDefaultExt(*answer, DefaultExt);
    return !FileName.isEmpty();
}

QString WithDefaultExt(const QString& name, const QString& extension) {
    if (name.isEmpty() || extension.isEmpty()) return name;
    const QString path = QDir::fromNativeSeparators(name);
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (last.isEmpty() || last.contains(QLatin1Char('.'))) return name;
    return name + QLatin1Char('.') + extension;
}

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // The description is shown as it stands; the patterns go in the last
        // parentheses, where the dialog looks for them and hides them.
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

}  // namespace window
