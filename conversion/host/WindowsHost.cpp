// The host layer on Windows. Paths arrive as UTF-8 and go to the wide-character
// calls as UTF-16, so file and folder names in any script work; the reasons
// for a failure leave as UTF-8 and, for the common cases, in the same words
// as on POSIX systems.
#include "host/Host.h"

#include "LongPath.h"
#include "host/Reasons.h"
#include "host/Translation.h"
#include "host/WindowsApi.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <climits>
#include <string_view>
#include <utility>

namespace host {
namespace {

// The most one ReadFile or WriteFile call is given.
constexpr std::size_t MaxTransfer = std::size_t{1} << 30;

// How often, in milliseconds, a run that waits for the folder's lock asks
// whether it is to go on waiting.
constexpr DWORD LockRetry = 50;

// Host.h keeps a HANDLE as the integer it is stored as, without <windows.h>.
HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::intptr_t AsStored(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// Closes the handle `handle` holds, if any, and leaves it holding none.
void CloseHeld(std::intptr_t& handle) {
    if (handle != NoFileHandle) CloseHandle(AsHandle(std::exchange(handle, NoFileHandle)));
}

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

// A `to` that may be replaced: missing, or a file that is not read-only.
// What the target is, following a link as the replacement will not: a
// link to a folder or to a read-only table is refused like those.
// `attributes` gets those of an existing target that are kept.
TDone MayReplace(const std::wstring& wideTo, DWORD& attributes) {
    attributes = 0;
    HANDLE target = CreateFileW(wideTo.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(target, &info) != 0;
        const DWORD code = GetLastError();
        CloseHandle(target);
        if (!known) return FromError(code);
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return TFault(Tr("it is not a regular file"));
        if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return TFault(Tr("it is read-only"));
        attributes = info.dwFileAttributes & KeptAttributes;
    } else if (const DWORD code = GetLastError(); !IsMissing(code)) {
        return FromError(code);
    }
    return TDone();
}

}  // namespace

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

// Windows has no unnamed files: the table is always "Buffer.dump".
void AllowUnnamedFiles(bool) {}

std::string FolderOf(const std::string& path) {
    // In UTF-8 no byte of a multi-byte character is an ASCII separator.
    std::size_t last = path.find_last_of("\\/:");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    return FolderOf(folder) == folder ? folder + name : folder + "\\" + name;
}

TDone TInputFile::Open(const std::string& path) {
    Close();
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
        return TFault(Tr("it is not a regular file"));
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        TDone status = LastError();
        CloseHandle(file);
        return status;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        CloseHandle(file);
        return TFault(ReasonOfErrno(EISDIR));
    }
    Handle = AsStored(file);
    return TDone();
}

TFileStamp TInputFile::Stamp() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (Handle == NoFileHandle || !GetFileInformationByHandle(AsHandle(Handle), &info)) return {};
    const auto size = static_cast<std::int64_t>(std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
    const auto written =
        static_cast<std::int64_t>(std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 | info.ftLastWriteTime.dwLowDateTime);
    return {size, written};
}

std::int64_t TInputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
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
        if (!ReadFile(AsHandle(Handle), out + done, want, &got, &position)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return -1;
        }
        if (got == 0) break;
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

void TInputFile::Close() { CloseHeld(Handle); }

TDone TOutputFile::CreateReplacing(const std::string& path) {
    Abandon();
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
    Handle = AsStored(file);
    return TDone();
}

TDone TOutputFile::Write(const void* data, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(data);
    while (count > 0) {
        const auto part = static_cast<DWORD>(std::min(count, MaxTransfer));
        DWORD put = 0;
        if (!WriteFile(AsHandle(Handle), in, part, &put, nullptr)) return LastError().InStep("writing");
        if (put == 0) return FromError(ERROR_DISK_FULL).InStep("writing");
        in += put;
        count -= put;
    }
    return TDone();
}

TDone TOutputFile::Sync() {
    if (!FlushFileBuffers(AsHandle(Handle))) return LastError().InStep("forcing to disk");
    return TDone();
}

TDone TOutputFile::Close() {
    if (Handle == NoFileHandle) return TDone();
    if (!CloseHandle(AsHandle(std::exchange(Handle, NoFileHandle)))) return LastError().InStep("closing");
    return TDone();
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

namespace {

bool IsEntry(const std::string& path, const std::int64_t (&identity)[2]) {
    std::wstring wide;
    BY_HANDLE_FILE_INFORMATION info{};
    return Utf16Of(path, wide) && IdentityOf(wide, FILE_FLAG_OPEN_REPARSE_POINT, info) &&
           info.dwVolumeSerialNumber == identity[0] && FileIndexOf(info) == identity[1];
}

// The volume and file index of the open file `file`.
bool IdentityOfOpen(std::intptr_t file, std::int64_t (&identity)[2]) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(AsHandle(file), &info)) return false;
    identity[0] = info.dwVolumeSerialNumber;
    identity[1] = FileIndexOf(info);
    return true;
}

std::string ReplacedTemporaryReason(const std::string& name) {
    return Tr("\"%s\" was replaced by another program while the table was written", name);
}

}  // namespace

TTemporaryFiles::~TTemporaryFiles() { Discard(); }

std::string TTemporaryFiles::Where() const { return Folder + TemporaryName(std::max<std::size_t>(Files.size(), 1)); }

TDone TTemporaryFiles::TakeLock(const TLockWait& waiting) {
    std::wstring wideFolder;
    if (!Utf16Of(Folder.empty() ? std::string(".") : Folder, wideFolder)) return NotUtf8();
    // The lock is a mutex named after the folder's volume and file index, so
    // that every run into this folder, under any of its names, waits for
    // the one before it. It lives as long as a run holds it.
    BY_HANDLE_FILE_INFORMATION place{};
    if (!IdentityOf(wideFolder, 0, place)) return LastError();
    const std::string_view temporary = TemporaryFileName;  // ASCII
    const std::wstring name = L"his2dbf-" + std::wstring(temporary.begin(), temporary.end()) + L"-" +
                              std::to_wstring(place.dwVolumeSerialNumber) + L"-" + std::to_wstring(FileIndexOf(place));
    HANDLE lock = CreateMutexW(nullptr, FALSE, name.c_str());
    if (lock == nullptr) return LastError();
    Lock = host::AsStored(lock);
    DWORD waited = WaitForSingleObject(lock, waiting ? 0 : INFINITE);
    while (waited == WAIT_TIMEOUT) {
        if (!waiting()) {
            CloseHeld(Lock);
            return GiveUp();
        }
        waited = WaitForSingleObject(lock, LockRetry);
    }
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {  // abandoned: its run ended without a word
        const TDone status = LastError();
        CloseHeld(Lock);
        return status;
    }
    RemoveStale();
    return TDone();
}

// "Buffer-2.dump", "Buffer-3.dump" ... as far as they go: a run that was
// killed creates them in this order and removes them in the other.
// "Buffer.dump" is replaced as the first table is created.
void TTemporaryFiles::RemoveStale() {
    for (std::uint64_t part = 2;; ++part) {
        std::wstring wide;
        if (!Utf16Of(Folder + TemporaryName(part), wide)) return;
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return;
        DeleteFileW(wide.c_str());
    }
}

TDone TTemporaryFiles::Create(const std::string& folder, const TLockWait& waiting) {
    Output.Abandon();
    if (Files.empty()) Folder = folder;
    Files.emplace_back();
    if (Lock == NoFileHandle)
        if (TDone locked = TakeLock(waiting); !locked) return locked;
    TPending& table = Files.back();
    if (TDone created = Output.CreateReplacing(Folder + TemporaryName(Files.size())); !created) return created;
    table.Linked = true;
    if (!IdentityOfOpen(Output.Handle, table.Identity)) {
        const TDone status = LastError();
        Output.Abandon();
        return status;
    }
    return TDone();
}

TDone TTemporaryFiles::PutInPlace(const std::vector<std::string>& targets, const TReplaceCheck& check) {
    Output.Abandon();
    PlacedFiles = RefusedTarget = 0;
    const bool single = Files.size() == 1;
    // Every target as it is now, and whether it may be replaced.
    std::vector<std::wstring> wideTargets(targets.size());
    std::vector<std::array<std::int64_t, 2>> checked(targets.size(), {0, 0});
    std::vector<DWORD> kept(targets.size(), 0);  // the attributes each new table takes on
    TDone status = TDone();
    for (std::size_t n = 0; n < targets.size() && status; ++n) {
        RefusedTarget = n;
        if (!Utf16Of(targets[n], wideTargets[n])) {
            status = NotUtf8();
            break;
        }
        status = MayReplace(wideTargets[n], kept[n]);
        if (!status || !check || NamesNothing(targets[n])) continue;
        TInputFile file;
        if (const TDone opened = file.Open(targets[n]); !opened) {
            status = TFault(Tr("it cannot be read (%s)", opened.Fault().Cause));
        } else if (TDone may = check(file); !may) {
            status = std::move(may);
        } else {
            std::int64_t identity[2] = {0, 0};
            IdentityOfOpen(file.Handle, identity);
            checked[n] = {identity[0], identity[1]};
        }
    }
    // The last ones first: a run killed on the way leaves "Buffer.dump",
    // "Buffer-2.dump" ... as far as it had come, which RemoveStale takes.
    bool ours = true;  // the temporary file of table n is still the one this run wrote
    for (std::size_t n = Files.size(); status && n-- > 0;) {
        RefusedTarget = n;
        const std::string named = Folder + TemporaryName(n + 1);
        std::wstring wideNamed;
        if (!Utf16Of(named, wideNamed)) {
            status = NotUtf8();
            break;
        }
        if (!IsEntry(named, Files[n].Identity)) {
            Files[n].Linked = ours = false;  // what is there now is not ours to rename or remove
            status = TFault(ReplacedTemporaryReason(TemporaryName(n + 1)));
            break;
        }
        // The file checked is the one replaced: nothing else took the name meanwhile.
        if (check && !NamesNothing(targets[n])) {
            const std::int64_t identity[2] = {checked[n][0], checked[n][1]};
            if ((identity[0] == 0 && identity[1] == 0) || !IsEntry(targets[n], identity)) {
                status = TFault(Tr("another file took its name while the table was put in place"));
                break;
            }
        }
        // One rename within the folder, on the disk before the call returns;
        // the temporary file was flushed before it was closed.
        // A replaced table that is hidden or a system file: so is the new one
        // from the moment it has the name. One kept aside is not.
        const DWORD own = GetFileAttributesW(wideNamed.c_str());
        const bool marked =
            kept[n] != 0 && own != INVALID_FILE_ATTRIBUTES && SetFileAttributesW(wideNamed.c_str(), own | kept[n]);
        if (!MoveFileExW(wideNamed.c_str(), wideTargets[n].c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            status = RenameError(wideTargets[n]);
            if (marked) SetFileAttributesW(wideNamed.c_str(), own);
            break;
        }
        Files[n].Linked = false;
        ++PlacedFiles;
    }
    if (!status) {
        if (single && ours)
            KeptAside = Files.front().Linked;  // a single table that is not placed is kept
        else
            for (std::size_t k = Files.size(); k-- > 0;) Remove(k);
    }
    Done = true;
    Unlock();
    return status;
}

std::vector<std::string> TTemporaryFiles::RemoveReplaceable(const std::vector<std::string>& paths,
                                                             const TReplaceCheck& check) {
    std::vector<std::string> removed;
    if (paths.empty() || !check) return removed;
    if (Lock == NoFileHandle) static_cast<void>(TakeLock());  // a folder that takes no lock is used without one
    for (const std::string& path : paths) {
        std::wstring wide;
        DWORD attributes = 0;
        if (!Utf16Of(path, wide) || !MayReplace(wide, attributes)) continue;
        TInputFile file;
        std::int64_t identity[2] = {0, 0};
        if (!file.Open(path) || !check(file) || !IdentityOfOpen(file.Handle, identity)) continue;
        file.Close();
        if (IsEntry(path, identity) && DeleteFileW(wide.c_str())) removed.push_back(path);
    }
    Unlock();
    return removed;
}

void TTemporaryFiles::Remove(std::size_t index) {
    TPending& table = Files[index];
    const std::string named = Folder + TemporaryName(index + 1);
    std::wstring wide;
    if (table.Linked && IsEntry(named, table.Identity) && Utf16Of(named, wide)) DeleteFileW(wide.c_str());
    table.Linked = false;
}

void TTemporaryFiles::Discard() {
    Output.Abandon();
    // The last ones first, as they are put in place.
    if (!Done)
        for (std::size_t k = Files.size(); k-- > 0;) Remove(k);
    Done = true;
    Unlock();
}

void TTemporaryFiles::Unlock() {
    if (Lock == NoFileHandle) return;
    ReleaseMutex(AsHandle(Lock));
    CloseHeld(Lock);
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
