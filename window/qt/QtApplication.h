// The application's title and texts as Qt holds them.
#pragma once

#include <QString>

#include <string>

namespace window {

// The title of the running program, from its real file name.
QString ApplicationTitle();
// ApplicationTitleOf with Qt's small letters.
QString ApplicationTitleOf(const QString& programFile);

inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string S(const QString& text) { return text.toStdString(); }

}  // namespace window
