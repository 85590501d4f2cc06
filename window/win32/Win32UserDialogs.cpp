#include "Win32UserDialogs.h"

#include "FileDialog.h"
#include "MessageBoxes.h"
#include "Win32Text.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace window {

std::wstring DialogFilter(const std::string& filter) {
    std::wstring parts = Wide(filter);
    for (wchar_t& c : parts)
        if (c == L'|') c = L'\0';
    return parts + std::wstring(2, L'\0');
}

std::optional<std::string> TWin32UserDialogs::AskFileName(const TFileDialog& dialog) {
    const bool save = dialog.Kind == TFileDialog::TKind::Save;
    const std::wstring title = Wide(dialog.Title);
    const std::wstring filter = DialogFilter(dialog.Filter);
    const std::wstring extension = Wide(dialog.DefaultExt);
    // Room for the longest name Windows can give.
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring last = Wide(dialog.FileName);
    if (last.size() < name.size()) last.copy(name.data(), last.size());

    OPENFILENAMEW box{};
    box.lStructSize = sizeof box;
    box.hwndOwner = Owner;
    box.lpstrFilter = filter.c_str();
    box.nFilterIndex = 1;
    box.lpstrFile = name.data();
    box.nMaxFile = static_cast<DWORD>(name.size());
    box.lpstrTitle = title.c_str();
    box.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The dialogs' plain options: a typed name is taken as it stands, and
    // an existing table is replaced without a question.
    box.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    BOOL chosen = save ? GetSaveFileNameW(&box) : GetOpenFileNameW(&box);
    if (!chosen && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
        // The system would not offer the last name (its folder is gone, say):
        // offer its file name alone. The dialog keeps the whole name until
        // another is chosen.
        std::fill(name.begin(), name.end(), L'\0');
        const std::size_t cut = last.find_last_of(L"\\/:");
        const std::wstring file = cut == std::wstring::npos ? last : last.substr(cut + 1);
        file.copy(name.data(), std::min(file.size(), name.size() - 1));
        chosen = save ? GetSaveFileNameW(&box) : GetOpenFileNameW(&box);
    }
    if (!chosen) return std::nullopt;
    return host::Utf8Of(name.data());
}

namespace {

void Show(HWND owner, UINT icon, const std::string& caption, const std::string& text) {
    ShowMessageBox(owner, Wide(text), Wide(caption), MB_OK | icon);
}

}  // namespace

void TWin32UserDialogs::ShowMessage(const std::string& caption, const std::string& text) {
    Show(Owner, 0, caption, text);
}

void TWin32UserDialogs::ShowError(const std::string& caption, const std::string& text) {
    Show(Owner, MB_ICONERROR, caption, text);
}

}  // namespace window
