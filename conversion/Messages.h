// Every text the conversion shows the user, in one place, so the window and
// the command line say the same thing.
#pragma once

#include <string>

namespace conversion {

// "Buffer.dump" cannot be created in the target's folder.
std::string ReadOnlyMessage();
// The table is in place.
std::string ConvertedMessage(const std::string& tablePath);
// The table could not be written or put in place.
std::string OutputErrorMessage(const std::string& tablePath);
// The history file cannot be converted; `cause` says why.
std::string HistoryFileMessage(const std::string& historyPath, const std::string& cause);

}  // namespace conversion
