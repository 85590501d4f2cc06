/*
 * Ties the core's UTF-8 texts to Qt: it forms the program's title from a file path and installs
 * Qt's own translations for a language.
 */
#include "QtApplication.h"

#include "Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace window {

QString ApplicationTitleOf(const QString& programFile) {
    // Qt's toLower is handed over as a callback, so letters beyond ASCII become small as well.
    return QStringOf(window::ApplicationTitleOf(Utf8Of(QDir::fromNativeSeparators(programFile)),
                                        [](const std::string& text) { return Utf8Of(QStringOf(text).toLower()); }));
}

QString ApplicationTitle() { return ApplicationTitleOf(QCoreApplication::applicationFilePath()); }

bool InstallQtTranslations(QTranslator& translator, const std::string& language) {
    if (language.empty()) return false;
    // This very file: QTranslator would otherwise fall back from qtbase_zh_TW
    // to another language's qtbase_zh.
    const QString file =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") + QStringOf(language) + QStringLiteral(".qm");
    // The && chain stops at the first failure, so only a loaded translator is installed. Qt keeps
    // just the pointer: the translator must live as long as it is in use.
    return QFileInfo::exists(file) && translator.load(file) && QCoreApplication::installTranslator(&translator);
}

}  // namespace window
