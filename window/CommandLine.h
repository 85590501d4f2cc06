// What the window program is asked on its command line: to open its window,
// with a history file to convert at once (what "Open with" and a file
// dropped on the program's icon give), or only to print its version or how
// it is used. Texts are UTF-8.
#pragma once

#include "base/ExitStatus.h"

#include <string>
#include <vector>

namespace window {

struct TCommandLine {
    enum class TRequest { Window, Version, Help, UsageError };
    TRequest Request = TRequest::Window;
    // Window: the history file named, empty when none is. Names after the
    // first are ignored, as a drop of several files takes one.
    std::string HistoryPath;
    // UsageError: what is wrong, as UsageErrorText shows it.
    std::string Problem;
};

// `arguments` without the program's name. "--help" (or "-h") and
// "--version" decide as they come; any other argument that starts with "-"
// is an unknown option, unless it follows "--", after which every argument
// is a file name. A lone "-" is a file name too.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --version, --help and a usage error print, each ending in a newline.
std::string VersionText();
std::string HelpText();
std::string UsageErrorText(const std::string& problem);


}  // namespace window
