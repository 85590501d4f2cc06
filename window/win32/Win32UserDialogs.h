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
    void ShowMessage(const std::string& caption, const std::string& text) override;
    void ShowError(const std::string& caption, const std::string& text) override;

private:
    HWND Owner = nullptr;
};

// A filter "description|pattern|..." as the file dialogs take it: the parts
// separated by NUL characters, ended by two.
std::wstring DialogFilter(const std::string& filter);

}  // namespace window
