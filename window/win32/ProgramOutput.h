// Where a window program's printed text (--version, --help, a usage error)
// goes on Windows, which gives such a program no console of its own: the
// standard output or error it was handed (a file, a pipe, a console), else
// the console of the program that started it (a prompt), else a message
// box (Explorer, a shortcut). Texts are UTF-8.
#pragma once

#include <string>

namespace window {

// Shows `text`, of one or more lines ending in "\n"; `error` chooses
// standard error and an error icon over standard output and an information
// icon. False when it could not be shown.
bool PrintForUser(const std::string& text, bool error);

}  // namespace window
