/*
 * Asks through TUserDialogs and keeps the answer in the dialog's own fields. A cancelled dialog
 * leaves the earlier name in place to be offered again.
 */
#include "FileDialog.h"

#include "UserDialogs.h"

#include <optional>

namespace window {

bool TFileDialog::Execute() {
    const std::optional<std::string> answer = Dialogs.AskFileName(*this);
    if (!answer) return false;
    FileName = WithDefaultExt(*answer, DefaultExt);
    return !FileName.empty();
}

bool TFileDialog::ExecuteSeveral() {
    std::optional<std::vector<std::string>> answer = Dialogs.AskFileNames(*this);
    if (!answer) return false;
    std::vector<std::string> names;
    for (const std::string& name : *answer)
        if (!name.empty()) names.push_back(name);
    if (names.empty()) return false;
    // Replaced only once a name is left, so an answer of empty names keeps the earlier list.
    FileNames = std::move(names);
    FileName = FileNames.front();
    return true;
}

bool TFolderDialog::Execute() {
    const std::optional<std::string> answer = Dialogs.AskFolder(*this);
    if (!answer || answer->empty()) return false;
    FolderName = *answer;
    return true;
}

std::string WithDefaultExt(const std::string& name, const std::string& extension) {
    if (name.empty() || extension.empty()) return name;
    // Without a separator, npos + 1 wraps to 0 and the whole name is taken. "a.b/run" gives "run",
    // so "dbf" is added despite the folder's dot.
    const std::string last = name.substr(name.find_last_of("/\\") + 1);
    if (last.empty() || last.find('.') != std::string::npos) return name;
    return name + '.' + extension;
}

}  // namespace window
