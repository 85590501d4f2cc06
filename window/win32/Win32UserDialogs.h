// The real dialogs on Windows: the system's file dialogs and message boxes,
// owned by the window.
#pragma once

#include "UserDialogs.h"
#include "host/WindowsApi.h"

namespace window {

class TWin32UserDialogs : public TUserDialogs {
public:
    // The window the dialogs belong to; none until it exists.
    void SetOwner(HWND owner) { Owner = owner; }

    std::optional<std::string> AskFileName(const TFileDialog& dialog) override;
    // The system's open dialog with several files allowed.
    std::optional<std::vector<std::string>> AskFileNames(const TFileDialog& dialog) override;
    // The system's folder dialog (IFileOpenDialog choosing folders).
    std::optional<std::string> AskFolder(const TFolderDialog& dialog) override;
    void ShowMessage(const std::string& caption, const std::string& text) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    // The face's own dialogs (TableOptionsDialog.h, RecordingDialog.h).
    std::optional<TTableOptions> AskTableOptions(const TTableOptions& options, const TOptionsCheck& check) override;
    TLookAnswer ShowRecording(TRecordingView& view, const std::function<void()>& saveChart) override;

private:
    HWND Owner = nullptr;
};

// A filter "description|pattern|..." as the file dialogs take it: the parts
// separated by NUL characters, ended by two.
std::wstring DialogFilter(const std::string& filter);

// How a file dialog starts for the name it remembers, `remembered` (made
// absolute first). A name in a folder that exists is offered whole. With a
// folder that is gone the system would start elsewhere (its current folder)
// or not at all, so the dialog starts in the nearest folder above it that
// exists, with the rest of the name typed into its name box once it is up:
// accepting it gives the remembered name back. With no name, and where no
// folder of it is left, the user's documents folder.
struct TDialogStart {
    std::wstring Folder;  // the folder to start in; empty: the one of File
    std::wstring File;    // the name the dialog starts with
    std::wstring Typed;   // typed into the name box once the dialog is up; empty: nothing
    friend bool operator==(const TDialogStart&, const TDialogStart&) = default;
};
TDialogStart DialogStart(const std::wstring& remembered, const std::wstring& documents);

// The names an open dialog that takes several files gives back in `chosen`:
// one whole name, or the folder and then the names in it, each ended by a
// NUL character and the list by another.
std::vector<std::wstring> ChosenFiles(const wchar_t* chosen);

// The user's documents folder; empty when the system has none.
std::wstring DocumentsFolder();

}  // namespace window
