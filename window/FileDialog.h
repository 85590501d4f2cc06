// A file-open or file-save dialog as the form keeps it between clicks: its
// settings and the last chosen name, which it offers again. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace window {

class TUserDialogs;

class TFileDialog {
public:
    enum class TKind { Open, Save };

    TFileDialog(TKind kind, TUserDialogs& dialogs) : Kind(kind), Dialogs(dialogs) {}

    // Asks for a name; false when the user cancelled or chose an empty name.
    // An accepted name is kept in FileName.
    bool Execute();
    // An open dialog that takes several files: false when the user
    // cancelled or chose none. The names are kept in FileNames, the first
    // also in FileName.
    bool ExecuteSeveral();

    TKind Kind;
    std::string Title;
    std::string Filter;      // pairs "description|pattern;pattern", separated by "|"
    std::string DefaultExt;  // added to a name given without extension
    std::string FileName;
    std::vector<std::string> FileNames;

private:
    TUserDialogs& Dialogs;
};

// A dialog that chooses a folder, keeping the last one chosen.
class TFolderDialog {
public:
    explicit TFolderDialog(TUserDialogs& dialogs) : Dialogs(dialogs) {}

    // False when the user cancelled or chose no folder.
    bool Execute();

    std::string Title;
    std::string FolderName;

private:
    TUserDialogs& Dialogs;
};

// `name` with "." + `extension` added when its last path part ("/" or "\")
// has no extension; unchanged when `extension` or `name` is empty.
std::string WithDefaultExt(const std::string& name, const std::string& extension);

}  // namespace window
