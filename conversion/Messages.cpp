#include "Messages.h"

namespace conversion {

std::string ReadOnlyMessage() { return "檔案是唯讀的!!"; }

std::string ConvertedMessage(const std::string& tablePath) { return "檔案 <" + tablePath + "> 輸出完畢!!"; }

std::string OutputErrorMessage(const std::string& tablePath) { return "File <" + tablePath + "> Output Error!!"; }

std::string HistoryFileMessage(const std::string& historyPath, const std::string& cause) {
    return "History file <" + historyPath + "> cannot be converted: " + cause + ".";
}

}  // namespace conversion
