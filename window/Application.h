// What the application itself shows: its title, taken from the program file,
// and its display of errors that leave an event handler.
#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace window {

class TUserDialogs;

// The title for a program file: its name without folder, cut at the first
// ".", every character after the first in small letters.
QString ApplicationTitleOf(const QString& programFile);
// The title of the running program, from its real file name.
QString ApplicationTitle();

// The error display's wording: a full stop is added unless the text already
// ends in "." or in a character that sorts below it (such as "!" or " ").
QString WithFullStop(const QString& text);

// Shows an error that escaped an event handler: error icon, the application
// title as caption, the text with its full stop.
void ShowException(QWidget* owner, TUserDialogs& dialogs, const std::exception& error);

}  // namespace window
