// The application's title and texts as Qt holds them.
#pragma once

#include <QString>

#include <string>

class QTranslator;

namespace window {

// The title of the running program, from its real file name.
QString ApplicationTitle();
// ApplicationTitleOf with Qt's small letters.
QString ApplicationTitleOf(const QString& programFile);

// Loads Qt's own translations for `language` (a catalogue's, "zh_TW") into
// `translator` and installs it, so that the standard dialogs' buttons and
// texts speak the language of the program's own texts. False for English,
// or where they are not installed (Debian: qt6-translations-l10n).
bool InstallQtTranslations(QTranslator& translator, const std::string& language);

// Texts between Qt and the core, whose texts are UTF-8.
inline QString QStringOf(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string Utf8Of(const QString& text) { return text.toStdString(); }

}  // namespace window
