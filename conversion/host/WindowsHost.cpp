// The host layer on Windows: the primitives of FileSystem.h on handles, and
// the names of files as Windows file systems compare them. Paths arrive as
// UTF-8 and go to the wide-character calls as UTF-16, so file and folder
// names in any script work; the reasons for a failure leave as UTF-8 and,
// for the common cases, in the same words as on POSIX systems.
#include "FileSystem.h"

#include "LongPath.h"
#include "host/Reasons.h"
#include "base/Translation.h"
#include "host/WindowsApi.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>

namespace host {
namespace {

// The most one ReadFile or WriteFile call is given.
constexpr std::size_t MaxTransfer = std::size_t{1} << 30;

// Host.h keeps a HANDLE as the integer it is stored as, without <windows.h>.
HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::intptr_t AsStored(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// False for a name that is not valid UTF-8.
bool Utf16Of(const std::string& path, std::wstring& wide) {
    wide.clear();
    if (path.empty()) return true;
    if (path.size() > INT_MAX) return false;
    const int length = static_cast<int>(path.size());
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, nullptr, 0);
    if (size <= 0) return false;
    wide.resize(static_cast<std::size_t>(size));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, wide.data(), size);
    // A path that is long once made absolute goes to the system in the
    // extended form, which has no length limit where the system has not
    // lifted it already.
    const DWORD full = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (full > ExtendedFromLength) {
        std::wstring absolute(full, L'\0');
        const DWORD written = GetFullPathNameW(wide.c_str(), full, absolute.data(), nullptr);
        if (written > 0 && written < full) {
            absolute.resize(written);
            if (absolute.size() >= ExtendedFromLength) wide = ExtendedLengthPath(absolute);
        }
    }
    return true;
}

TFault FromError(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return TFault(ReasonOfErrno(ENOENT));
    case ERROR_ACCESS_DENIED:
        return TFault(ReasonOfErrno(EACCES));
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return TFault(Tr("In use by another program"));
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return TFault(Tr("Not a valid name on Windows"));
    case ERROR_DIRECTORY:
        return TFault(ReasonOfErrno(ENOTDIR));
    case ERROR_NOT_READY:
        return TFault(Tr("Drive not ready"));
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
        return TFault(Tr("Network connection lost"));
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return TFault(ReasonOfErrno(EEXIST));
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return TFault(ReasonOfErrno(ENOSPC));
    case ERROR_WRITE_PROTECT:
        return TFault(ReasonOfErrno(EROFS));
    case ERROR_FILENAME_EXCED_RANGE:
        return TFault(ReasonOfErrno(ENAMETOOLONG));
    default:
        break;
    }
    // Anything rarer in the system's own words, without the closing period:
    // the messages put the reason inside a sentence.
    wchar_t text[512];
    int length = static_cast<int>(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                                 code, 0, text, sizeof text / sizeof text[0], nullptr));
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' ' ||
                          text[length - 1] == L'.'))
        --length;
    if (length == 0) return TFault(Tr("Windows error %d", code));
    return TFault(Utf8Of(text, length));
}

TFault LastError() { return FromError(GetLastError()); }

// Why a rename onto `to` failed. A file that another program holds open
// without letting others delete it cannot be replaced, and Windows says
// "access denied"; opening it for deletion tells that apart from a lack of
// rights.
TDone RenameError(const std::wstring& to) {
    const DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
        HANDLE probe = CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (probe != INVALID_HANDLE_VALUE) {
            CloseHandle(probe);
        } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
            return FromError(ERROR_SHARING_VIOLATION);
        }
    }
    return FromError(code);
}

TFault NotUtf8() { return TFault(Tr("its name is not valid UTF-8")); }

bool IsMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// The volume and file index of what `path` names: with `flags`
// FILE_FLAG_OPEN_REPARSE_POINT a link itself, else what it points to.
bool IdentityOf(const std::wstring& path, DWORD flags, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return known;
}

std::int64_t FileIndexOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return static_cast<std::int64_t>(std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow);
}

// The attributes a replaced table passes on to the new one, as the
// permission bits are passed on elsewhere.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

TFileIdentity IdentityOfInformation(const BY_HANDLE_FILE_INFORMATION& info) {
    return {static_cast<std::int64_t>(info.dwVolumeSerialNumber), FileIndexOf(info)};
}

class TWindowsFileSystem final : public TFileSystem {
public:
    TResult<TOpenedKind> OpenToRead(const std::string& path, std::intptr_t& stored) override {
        std::wstring wide;
        if (!Utf16Of(path, wide)) return NotUtf8();
        // Backup semantics let a folder open too, so that it is told apart from
        // a file that may not be read. Others may go on writing or renaming.
        // Only a file on a disk is read: not a device or a pipe.
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) return LastError();
        if (GetFileType(file) != FILE_TYPE_DISK) {
            CloseHandle(file);
            return TOpenedKind::Other;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file, &info)) {
            const TFault fault = LastError();
            CloseHandle(file);
            return fault;
        }
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CloseHandle(file);
            return TOpenedKind::Folder;
        }
        stored = AsStored(file);
        return TOpenedKind::File;
    }

    TFileStamp Stamp(std::intptr_t file) override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(AsHandle(file), &info)) return {};
        const auto size = static_cast<std::int64_t>(std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
        const auto written = static_cast<std::int64_t>(std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 |
                                                       info.ftLastWriteTime.dwLowDateTime);
        return {size, written};
    }

    std::int64_t ReadAt(std::intptr_t file, std::uint64_t offset, void* buffer, std::size_t count) override {
        auto* out = static_cast<unsigned char*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            // On a handle opened for synchronous use the OVERLAPPED only carries
            // the 64-bit offset, as pread's argument does.
            const std::uint64_t at = offset + done;
            OVERLAPPED position{};
            position.Offset = static_cast<DWORD>(at);
            position.OffsetHigh = static_cast<DWORD>(at >> 32);
            const auto want = static_cast<DWORD>(std::min(count - done, MaxTransfer));
            DWORD got = 0;
            if (!ReadFile(AsHandle(file), out + done, want, &got, &position)) {
                if (GetLastError() == ERROR_HANDLE_EOF) break;
                return -1;
            }
            if (got == 0) break;
            done += got;
        }
        return static_cast<std::int64_t>(done);
    }

    TDone CreateReplacing(const std::string& path, std::intptr_t& stored) override {
        std::wstring wide;
        if (!Utf16Of(path, wide)) return NotUtf8();
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            // A symbolic link or junction is removed itself; what it points to
            // stays as it is. A real folder is not ours to remove.
            const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (folder && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return TFault(ReasonOfErrno(EISDIR));
            if (!(folder ? RemoveDirectoryW(wide.c_str()) : DeleteFileW(wide.c_str())) && !IsMissing(GetLastError()))
                return LastError();
        }
        // CREATE_NEW fails on anything that came back in the meantime.
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) return LastError();
        stored = AsStored(file);
        return TDone();
    }

    // Windows has no unnamed files: the table is always "Buffer.dump".
    TResult<TUnnamedFile> CreateUnnamed(const std::string&, bool&) override { return TUnnamedFile(); }

    TDone Write(std::intptr_t file, const void* data, std::size_t count) override {
        const auto* in = static_cast<const unsigned char*>(data);
        while (count > 0) {
            const auto part = static_cast<DWORD>(std::min(count, MaxTransfer));
            DWORD put = 0;
            if (!WriteFile(AsHandle(file), in, part, &put, nullptr)) return LastError();
            if (put == 0) return FromError(ERROR_DISK_FULL);
            in += put;
            count -= put;
        }
        return TDone();
    }

    void StartWriteBack(std::intptr_t, std::uint64_t, std::uint64_t) override {}

    TDone Sync(std::intptr_t file) override {
        if (!FlushFileBuffers(AsHandle(file))) return LastError();
        return TDone();
    }

    TDone Close(std::intptr_t file) override {
        if (!CloseHandle(AsHandle(file))) return LastError();
        return TDone();
    }

    TResult<TFileIdentity> IdentityOf(std::intptr_t file) override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(AsHandle(file), &info)) return LastError();
        return IdentityOfInformation(info);
    }

    TDone Name(std::intptr_t, const std::string&) override { return FromError(ERROR_NOT_SUPPORTED); }

    TEntry EntryAt(const std::string& path) override {
        std::wstring wide;
        if (!Utf16Of(path, wide)) return {};
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return {};
        TEntry entry{true, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, std::nullopt};
        BY_HANDLE_FILE_INFORMATION info{};
        if (host::IdentityOf(wide, FILE_FLAG_OPEN_REPARSE_POINT, info)) entry.Identity = IdentityOfInformation(info);
        return entry;
    }

    // The entry's identity is proof enough: a rename moves the entry that
    // was looked at.
    std::intptr_t OpenEntry(const std::string&) override { return NoFileHandle; }

    TResult<TTarget> Target(const std::string& path) override {
        std::wstring wide;
        if (!Utf16Of(path, wide)) return NotUtf8();
        TTarget target;
        HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            BY_HANDLE_FILE_INFORMATION info{};
            const bool known = GetFileInformationByHandle(file, &info) != 0;
            const DWORD code = GetLastError();
            CloseHandle(file);
            if (!known) return FromError(code);
            target.Exists = true;
            target.NotRegular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            target.ReadOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
            target.Mode = info.dwFileAttributes & KeptAttributes;
        } else if (const DWORD code = GetLastError(); !IsMissing(code)) {
            return FromError(code);
        } else {
            // A link that leads nowhere is still an entry, which the check
            // cannot read.
            target.Exists = GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
        }
        return target;
    }

    bool DescribeOpen(std::intptr_t file, TTarget& target) override {
        BY_HANDLE_FILE_INFORMATION info{};
        target.Identity.reset();
        if (!GetFileInformationByHandle(AsHandle(file), &info)) return false;
        target.Identity = IdentityOfInformation(info);
        return true;
    }

    TDone PlaceOver(const std::string& from, std::intptr_t, const std::string& to, const TTarget& old) override {
        std::wstring wideFrom;
        std::wstring wideTo;
        if (!Utf16Of(from, wideFrom) || !Utf16Of(to, wideTo)) return NotUtf8();
        // One rename within the folder, on the disk before the call returns;
        // the temporary file was flushed before it was closed.
        // A replaced table that is hidden or a system file: so is the new one
        // from the moment it has the name. One kept aside is not.
        const DWORD own = GetFileAttributesW(wideFrom.c_str());
        const bool marked = old.Exists && old.Mode != 0 && own != INVALID_FILE_ATTRIBUTES &&
                            SetFileAttributesW(wideFrom.c_str(), own | old.Mode);
        if (!MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const TDone status = RenameError(wideTo);
            if (marked) SetFileAttributesW(wideFrom.c_str(), own);
            return status;
        }
        return TDone();
    }

    bool Remove(const std::string& path) override {
        std::wstring wide;
        return Utf16Of(path, wide) && DeleteFileW(wide.c_str());
    }

    // MoveFileEx has written the rename through already.
    void SyncFolderOf(const std::string&) override {}

    TResult<TMadeFolder> MakeFolder(const std::string& path) override {
        std::wstring wide;
        if (!Utf16Of(path, wide)) return NotUtf8();
        if (CreateDirectoryW(wide.c_str(), nullptr)) return TMadeFolder::Made;
        const DWORD code = GetLastError();
        if (code == ERROR_PATH_NOT_FOUND) return TMadeFolder::NoParent;
        // A drive's root is there and cannot be made: "access denied".
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return TMadeFolder::There;
        return FromError(code);
    }

    // The lock is a mutex named after the folder's volume and file index, so
    // that every run into this folder, under any of its names, waits for
    // the one before it. It lives as long as a run holds it.
    TDone OpenLock(const std::string& folder, std::intptr_t& stored) override {
        std::wstring wideFolder;
        if (!Utf16Of(folder.empty() ? std::string(".") : folder, wideFolder)) return NotUtf8();
        BY_HANDLE_FILE_INFORMATION place{};
        if (!host::IdentityOf(wideFolder, 0, place)) return LastError();
        const std::string_view temporary = TemporaryFileName;  // ASCII
        const std::wstring name = L"his2dbf-" + std::wstring(temporary.begin(), temporary.end()) + L"-" +
                                  std::to_wstring(place.dwVolumeSerialNumber) + L"-" + std::to_wstring(FileIndexOf(place));
        HANDLE lock = CreateMutexW(nullptr, FALSE, name.c_str());
        if (lock == nullptr) return LastError();
        stored = AsStored(lock);
        return TDone();
    }

    TResult<bool> TryLock(std::intptr_t lock, std::chrono::milliseconds patience) override {
        const DWORD wait = patience < NoWait ? INFINITE : static_cast<DWORD>(patience.count());
        const DWORD waited = WaitForSingleObject(AsHandle(lock), wait);
        if (waited == WAIT_TIMEOUT) return false;
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return LastError();  // abandoned: its run ended without a word
        return true;
    }

    void Unlock(std::intptr_t lock) override {
        ReleaseMutex(AsHandle(lock));
        CloseHandle(AsHandle(lock));
    }
};

}  // namespace

TFileSystem& SystemFileSystem() {
    static TWindowsFileSystem system;
    return system;
}

std::string Utf8Of(const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0) out.pop_back();  // the terminating zero
    return out;
}

std::wstring WideOf(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
    return wide;
}

std::string FolderOf(const std::string& path) {
    // In UTF-8 no byte of a multi-byte character is an ASCII separator.
    std::size_t last = path.find_last_of("\\/:");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    return FolderOf(folder) == folder ? folder + name : folder + "\\" + name;
}

std::string StoredPath(const std::string& path) {
    if (path.rfind("\\\\?\\", 0) == 0) return path;
    // A name of dots and spaces alone ("..") is left as it is: it is not a file's.
    const std::size_t kept = path.find_last_not_of(". ");
    if (kept == std::string::npos || kept < FolderOf(path).size()) return path;
    return path.substr(0, kept + 1);
}

std::string NameKey(const std::string& name) {
    std::wstring wide;
    if (!Utf16Of(StoredPath(name), wide) || wide.empty() || wide.size() > INT_MAX) return name;
    // NTFS and FAT compare names in upper case, letter by letter.
    const int length = static_cast<int>(wide.size());
    std::wstring upper(wide.size(), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), length, upper.data(), length, nullptr,
                      nullptr, 0) != length)
        return name;
    return Utf8Of(upper.data(), length);
}

bool NamesNothing(const std::string& path) {
    std::wstring wide;
    return !Utf16Of(path, wide) || GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool IsRegularFile(const std::string& path) {
    std::wstring wide;
    if (!Utf16Of(path, wide)) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool NamesOneEntry(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::string folderA = FolderOf(a);
    const std::string folderB = FolderOf(b);
    if (NameKey(a.substr(folderA.size())) != NameKey(b.substr(folderB.size()))) return false;
    std::wstring wideA;
    std::wstring wideB;
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION other{};
    return Utf16Of(folderA.empty() ? std::string(".") : folderA, wideA) &&
           Utf16Of(folderB.empty() ? std::string(".") : folderB, wideB) && IdentityOf(wideA, 0, one) &&
           IdentityOf(wideB, 0, other) && one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           FileIndexOf(one) == FileIndexOf(other);
}

bool IsSameFile(const std::string& file, const std::string& entry) {
    std::wstring wideFile;
    std::wstring wideEntry;
    if (!Utf16Of(file, wideFile) || !Utf16Of(entry, wideEntry)) return false;
    // The file as it opens (following links), the entry as it stands (a link
    // itself): the same volume and file index mean the same file.
    BY_HANDLE_FILE_INFORMATION opened{};
    BY_HANDLE_FILE_INFORMATION named{};
    return IdentityOf(wideFile, 0, opened) && IdentityOf(wideEntry, FILE_FLAG_OPEN_REPARSE_POINT, named) &&
           opened.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           opened.nFileIndexHigh == named.nFileIndexHigh && opened.nFileIndexLow == named.nFileIndexLow;
}

std::string TargetOf(const std::string& path) {
    std::wstring wide;
    if (!Utf16Of(path, wide)) return path;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return path;
    // The file the link finally leads to, as the system names it.
    HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(file);
    if (length == 0 || length >= final.size()) return path;
    return Utf8Of(final.data(), static_cast<int>(length));
}

std::vector<std::string> NamesMatching(const std::string& pattern) {
    std::vector<std::string> names;
    std::wstring wide;
    if (!Utf16Of(pattern, wide)) return names;
    // The file system matches the pattern itself, in any case (and against
    // the short 8.3 names too, as in cmd's own commands).
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    const std::string folder = FolderOf(pattern);
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(folder + Utf8Of(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

unsigned UsableProcessors() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        unsigned count = 0;
        for (; process != 0; process &= process - 1) ++count;
        return count;
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return std::max<unsigned>(info.dwNumberOfProcessors, 1);
}

}  // namespace host
