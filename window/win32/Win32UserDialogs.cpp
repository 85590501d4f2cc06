#include "Win32UserDialogs.h"

#include "FileDialog.h"
#include "MessageBoxes.h"
#include "RecordingDialog.h"
#include "TableOptionsDialog.h"
#include "Win32Text.h"

#include <cderr.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace window {

std::wstring DialogFilter(const std::string& filter) {
    std::wstring parts = Wide(filter);
    for (wchar_t& c : parts)
        if (c == L'|') c = L'\0';
    return parts + std::wstring(2, L'\0');
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FullPathOf(const std::wstring& name) {
    std::wstring full(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = full.empty() ? 0 : GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0 || length >= full.size()) return name;
    full.resize(length);
    return full;
}

// The nearest folder above `path` that exists, its own first; a drive's
// root with its backslash ("C:" alone is the drive's current folder).
// Empty when none is left.
std::wstring NearestFolder(const std::wstring& path) {
    for (std::wstring part = path;;) {
        const std::size_t cut = part.find_last_of(L"\\/");
        if (cut == std::wstring::npos) return {};
        part.resize(cut);
        const std::wstring folder = part.size() == 2 && part[1] == L':' ? part + L'\\' : part;
        if (IsFolder(folder)) return folder;
    }
}

// The text for the name box of the file dialog about to come up, typed in
// as the dialog is activated, once it has filled in its own controls.
thread_local HHOOK TypingHook = nullptr;
thread_local const std::wstring* ToType = nullptr;

LRESULT CALLBACK TypeIntoNameBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && ToType) {
        auto* dialog = reinterpret_cast<HWND>(wParam);
        const auto text = reinterpret_cast<LPARAM>(ToType->c_str());
        // The name box is a combo box, or an edit box in older dialogs. A
        // dialog that takes neither starts in the nearest folder with the
        // file name alone.
        if (!SendMessageW(dialog, CDM_SETCONTROLTEXT, cmb13, text)) SendMessageW(dialog, CDM_SETCONTROLTEXT, edt1, text);
        ToType = nullptr;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The system's dialog, started as `start` says; the chosen name in `name`.
BOOL RunDialog(OPENFILENAMEW& box, bool save, const TDialogStart& start, std::vector<wchar_t>& name) {
    std::fill(name.begin(), name.end(), L'\0');
    start.File.copy(name.data(), std::min(start.File.size(), name.size() - 1));
    box.lpstrInitialDir = start.Folder.empty() ? nullptr : start.Folder.c_str();
    ToType = start.Typed.empty() ? nullptr : &start.Typed;
    if (ToType) TypingHook = SetWindowsHookExW(WH_CBT, &TypeIntoNameBox, nullptr, GetCurrentThreadId());
    const BOOL chosen = save ? GetSaveFileNameW(&box) : GetOpenFileNameW(&box);
    if (TypingHook) UnhookWindowsHookEx(std::exchange(TypingHook, nullptr));
    ToType = nullptr;
    return chosen;
}

}  // namespace

TDialogStart DialogStart(const std::wstring& remembered, const std::wstring& documents) {
    if (remembered.empty()) return {documents, {}, {}};
    const std::wstring whole = FullPathOf(remembered);
    const std::wstring name = whole.substr(whole.find_last_of(L"\\/") + 1);
    const std::wstring folder = NearestFolder(whole);
    if (folder.empty()) return {documents, name, whole};
    const std::wstring rest = whole.substr(folder.size() + (IsSeparator(folder.back()) ? 0 : 1));
    if (rest == name) return {{}, whole, {}};
    return {folder, name, rest};
}

std::wstring DocumentsFolder() {
    wchar_t* path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

namespace {

// A file dialog of `owner` with `title` and `filter` (as DialogFilter makes
// it), the chosen names going into `names`; both are to outlive the box.
OPENFILENAMEW FileDialogBox(HWND owner, const std::wstring& title, const std::wstring& filter,
                            std::vector<wchar_t>& names, DWORD flags) {
    OPENFILENAMEW box{};
    box.lStructSize = sizeof box;
    box.hwndOwner = owner;
    box.lpstrFilter = filter.c_str();
    box.nFilterIndex = 1;
    box.lpstrFile = names.data();
    box.nMaxFile = static_cast<DWORD>(names.size());
    box.lpstrTitle = title.c_str();
    box.Flags = flags;
    return box;
}

}  // namespace

std::optional<std::string> TWin32UserDialogs::AskFileName(const TFileDialog& dialog) {
    const bool save = dialog.Kind == TFileDialog::TKind::Save;
    const std::wstring title = Wide(dialog.Title);
    const std::wstring filter = DialogFilter(dialog.Filter);
    const std::wstring extension = Wide(dialog.DefaultExt);
    // Room for the longest name Windows can give.
    std::vector<wchar_t> name(32768, L'\0');

    // The dialogs' plain options: a typed name is taken as it stands, and
    // an existing table is replaced without a question.
    OPENFILENAMEW box =
        FileDialogBox(Owner, title, filter, name, OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
    box.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    const std::wstring documents = DocumentsFolder();
    const TDialogStart start = DialogStart(Wide(dialog.FileName), documents);
    BOOL chosen = RunDialog(box, save, start, name);
    if (!chosen && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
        // The system would not start with that name: the file name alone, in
        // the folder it was to start in. The dialog keeps the whole name
        // until another is chosen.
        TDialogStart plain{start.Folder, start.File.substr(start.File.find_last_of(L"\\/") + 1), {}};
        if (plain.Folder.empty()) plain.Folder = NearestFolder(start.File);
        if (plain.Folder.empty()) plain.Folder = documents;
        chosen = RunDialog(box, save, plain, name);
    }
    if (!chosen) return std::nullopt;
    return host::Utf8Of(name.data());
}

std::vector<std::wstring> ChosenFiles(const wchar_t* chosen) {
    std::vector<std::wstring> parts;
    for (const wchar_t* part = chosen; *part; part += parts.back().size() + 1) parts.emplace_back(part);
    if (parts.size() < 2) return parts;
    std::wstring folder = parts.front();
    if (!IsSeparator(folder.back())) folder += L'\\';
    std::vector<std::wstring> files;
    for (std::size_t i = 1; i < parts.size(); ++i) files.push_back(folder + parts[i]);
    return files;
}

std::optional<std::vector<std::string>> TWin32UserDialogs::AskFileNames(const TFileDialog& dialog) {
    const std::wstring title = Wide(dialog.Title);
    const std::wstring filter = DialogFilter(dialog.Filter);
    std::vector<wchar_t> chosen(1 << 18, L'\0');  // room for many long names
    OPENFILENAMEW box = FileDialogBox(Owner, title, filter, chosen,
                                      OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_ENABLESIZING |
                                          OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
    // In the folder of the name the dialog remembers, or the nearest one
    // left of it; with none, the user's documents.
    const std::wstring documents = DocumentsFolder();
    const TDialogStart start = DialogStart(Wide(dialog.FileName), documents);
    std::wstring folder = start.Folder.empty() ? NearestFolder(start.File) : start.Folder;
    if (folder.empty()) folder = documents;
    box.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    if (!GetOpenFileNameW(&box)) return std::nullopt;
    std::vector<std::string> names;
    for (const std::wstring& file : ChosenFiles(chosen.data())) names.push_back(host::Utf8Of(file.c_str()));
    return names;
}

namespace {

// COM for the shell's dialogs, on this thread for as long as it lives.
class TComUse {
public:
    TComUse() : Started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~TComUse() {
        if (Started) CoUninitialize();
    }
    TComUse(const TComUse&) = delete;
    TComUse& operator=(const TComUse&) = delete;

private:
    bool Started;
};

template <class T> class TComPointer {
public:
    TComPointer() = default;
    ~TComPointer() {
        if (Pointer) Pointer->Release();
    }
    TComPointer(const TComPointer&) = delete;
    TComPointer& operator=(const TComPointer&) = delete;
    T* operator->() const { return Pointer; }
    T** operator&() { return &Pointer; }
    explicit operator bool() const { return Pointer != nullptr; }
    T* Get() const { return Pointer; }

private:
    T* Pointer = nullptr;
};

}  // namespace

std::optional<std::string> TWin32UserDialogs::AskFolder(const TFolderDialog& dialog) {
    const TComUse com;
    TComPointer<IFileOpenDialog> box;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(&box))))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    box->GetOptions(&options);
    box->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
    box->SetTitle(Wide(dialog.Title).c_str());
    // The folder it remembers, or the nearest one left above it.
    const std::wstring remembered = dialog.FolderName.empty() ? std::wstring() : FullPathOf(Wide(dialog.FolderName));
    std::wstring start = remembered;
    if (!start.empty() && !IsFolder(start)) start = NearestFolder(start);
    if (start.empty()) start = DocumentsFolder();
    TComPointer<IShellItem> folder;
    if (!start.empty() && SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_IShellItem,
                                                                reinterpret_cast<void**>(&folder))))
        box->SetFolder(folder.Get());
    if (FAILED(box->Show(Owner))) return std::nullopt;
    TComPointer<IShellItem> chosen;
    if (FAILED(box->GetResult(&chosen))) return std::nullopt;
    wchar_t* path = nullptr;
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
    const std::string name = host::Utf8Of(path);
    CoTaskMemFree(path);
    return name;
}

std::optional<TTableOptions> TWin32UserDialogs::AskTableOptions(const TTableOptions& options,
                                                                const TOptionsCheck& check) {
    return AskTableOptionsIn(Owner, options, check);
}

TLookAnswer TWin32UserDialogs::ShowRecording(TRecordingView& view, const std::function<void()>& saveChart) {
    const HWND form = Owner;
    return ShowRecordingIn(form, view, saveChart, Owner);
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
