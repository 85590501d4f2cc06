// The only door from the conversion core to the operating system: files,
// the folder part of a path and replacing the target. Paths are UTF-8.
// One implementation per host (PosixHost.cpp, WindowsHost.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace host {

// What the file classes hold when no file is open: -1 is no descriptor,
// and on Windows INVALID_HANDLE_VALUE.
constexpr std::intptr_t NoFileHandle = -1;

// Everything up to and including the last path separator of `path`;
// empty when it has none. POSIX: "/". Windows: "\", "/" and ":".
std::string FolderOf(const std::string& path);

// Why an operation failed, in words for the user ("Permission denied").
struct TIoStatus {
    bool Ok = true;
    std::string Reason;

    static TIoStatus Success() { return {}; }
    static TIoStatus Failure(std::string reason) { return {false, std::move(reason)}; }
};

// The size of an open file and the time it was last written, in the host's
// own units: two equal stamps mean nothing was written to it in between.
struct TFileStamp {
    std::int64_t Size = -1;  // -1 when it cannot be told
    std::int64_t Modified = 0;
    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// A file opened for reading at explicit offsets.
class TInputFile {
public:
    TInputFile() = default;
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;
    TInputFile(TInputFile&& other) noexcept : Handle(std::exchange(other.Handle, NoFileHandle)) {}
    TInputFile& operator=(TInputFile&& other) noexcept {
        if (this != &other) {
            Close();
            Handle = std::exchange(other.Handle, NoFileHandle);
        }
        return *this;
    }
    ~TInputFile() { Close(); }

    // Opens an existing regular file without waiting on it; a folder, a
    // named pipe or a device is refused.
    TIoStatus Open(const std::string& path);
    TFileStamp Stamp() const;
    // Reads up to `count` bytes at `offset`; returns the number read (fewer
    // only at the end of the file), or -1 on a read error.
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
    void Close();

private:
    std::intptr_t Handle = NoFileHandle;
};

class TTemporaryTable;

// A new file for writing, created exclusively.
class TOutputFile {
public:
    TOutputFile() = default;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    ~TOutputFile() { Close(); }

    // Removes whatever entry has this name (a symbolic link itself, never
    // what it points to), then creates the file; fails rather than open
    // anything that already exists.
    TIoStatus CreateReplacing(const std::string& path);
    // Writes all of `count` bytes or fails. Where the system allows, every
    // few megabytes the disk is asked to start writing out what came before,
    // so that Sync() finds little left to do.
    TIoStatus Write(const void* data, std::size_t count);
    // Forces what was written onto the disk.
    TIoStatus Sync();
    TIoStatus Close();
    // The step of the first call that failed ("writing", "forcing to disk",
    // "closing"), or empty.
    const std::string& FailedStep() const { return Failed; }

private:
    friend class TTemporaryTable;
    TIoStatus Note(TIoStatus status, const char* step);

    std::intptr_t Handle = NoFileHandle;
    std::string Failed;
    std::uint64_t Written = 0;      // bytes written so far
    std::uint64_t WrittenBack = 0;  // of which the disk was asked to write out
};

// The table of one run while it is written, in the folder of its target.
// Where the file system has unnamed files (Linux: O_TMPFILE on ext4, xfs,
// btrfs, tmpfs) it gets a name only once it is finished, so a run that is
// killed leaves nothing behind. Elsewhere it is written as "Buffer.dump",
// which the run holds for itself from creation to placement: later runs into
// the same folder wait for it (a lock on the folder), and before the rename
// the entry is checked to be the very file this run wrote. A stale
// "Buffer.dump" left by a run that was killed is removed first.
class TTemporaryTable {
public:
    TTemporaryTable() = default;
    TTemporaryTable(const TTemporaryTable&) = delete;
    TTemporaryTable& operator=(const TTemporaryTable&) = delete;
    ~TTemporaryTable();  // removes it unless it was placed or kept

    // Creates it in `folder` (as FolderOf gives it; empty: the current folder).
    TIoStatus Create(const std::string& folder);
    TOutputFile& File() { return Output; }
    // For messages: the path of "Buffer.dump", or of the folder that holds
    // the unnamed file (IsUnnamed()).
    std::string Where() const { return !Unnamed ? Named : Folder.empty() ? "." : Folder; }
    bool IsUnnamed() const { return Unnamed; }
    // The name a finished table that could not be put in place is kept under.
    const std::string& KeptPath() const { return Named; }

    // Puts the finished file, written, synced and closed through File(), in
    // place of `to` in one step, so that `to` is always the old table or the
    // whole new one. A table that is replaced passes its permission bits
    // and, where this process may set them, its owner and group on to the
    // new one. A `to` that is read-only or not a regular file is refused;
    // the finished table is then kept under KeptPath() (Kept() is true).
    TIoStatus PutInPlace(const std::string& to);
    bool Kept() const { return KeptAside; }
    // Removes it now (the table is not to be kept).
    void Discard();

private:
    void Unlock();

    TOutputFile Output;
    std::string Folder;
    std::string Named;
    bool Unnamed = false;
    bool Linked = false;     // it has the name "Buffer.dump"
    bool Done = false;       // placed, kept or discarded
    bool KeptAside = false;
    std::intptr_t Keeper = NoFileHandle;  // POSIX: a second descriptor of the file, kept open until it is placed
    std::intptr_t Lock = NoFileHandle;    // the folder's lock while it is held
    std::int64_t Identity[2] = {0, 0};  // the file's device (volume) and inode (file index)
};

// For tests: false makes the temporary table "Buffer.dump" even where the
// file system has unnamed files (the path every other system takes).
void AllowUnnamedFiles(bool allowed);

// Puts the finished file `from` in place of `to` in one step, so that `to`
// is always the old file or the whole new one. A `to` that exists but is
// read-only or not a regular file is refused and `from` stays.
TIoStatus ReplaceFile(const std::string& from, const std::string& to);

// Removes a file; true when it is gone (or was never there).
bool RemoveFile(const std::string& path);

// The form in which the file system compares the file name `name`: two
// names in one folder are one entry when their keys are equal. POSIX file
// systems compare the bytes; Windows ones ignore case.
std::string NameKey(const std::string& name);

// True when no entry has the name `path` (a link counts as an entry), or
// none that this program can look at.
bool NamesNothing(const std::string& path);

// True when the entry at `entry` itself (not what a link there points to)
// is the file that `file` opens; false when either is not there.
bool IsSameFile(const std::string& file, const std::string& entry);

}  // namespace host
