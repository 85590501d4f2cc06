#include "QtApplication.h"

#include "Application.h"

#include <QCoreApplication>
#include <QDir>

namespace window {

QString ApplicationTitleOf(const QString& programFile) {
    return Q(window::ApplicationTitleOf(S(QDir::fromNativeSeparators(programFile)),
                                        [](const std::string& text) { return S(Q(text).toLower()); }));
}

QString ApplicationTitle() { return ApplicationTitleOf(QCoreApplication::applicationFilePath()); }

}  // namespace window
