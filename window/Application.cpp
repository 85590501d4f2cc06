#include "Application.h"

#include "UserDialogs.h"

#include <QCoreApplication>
#include <QDir>

namespace window {

QString ApplicationTitleOf(const QString& programFile) {
    const QString path = QDir::fromNativeSeparators(programFile);
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    // The first character may be a surrogate pair; keep it whole.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

QString ApplicationTitle() { return ApplicationTitleOf(QCoreApplication::applicationFilePath()); }

QString WithFullStop(const QString& text) {
    if (text.isEmpty() || text.back() <= QLatin1Char('.')) return text;
    return text + QLatin1Char('.');
}

void ShowException(QWidget* owner, TUserDialogs& dialogs, const std::exception& error) {
    dialogs.ShowError(owner, ApplicationTitle(), WithFullStop(QString::fromUtf8(error.what())));
}

}  // namespace window
