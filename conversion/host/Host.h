// The only door from the conversion core to the operating system: files,
// the folder part of a path and replacing the target. Paths are UTF-8.
// One implementation per host (PosixHost.cpp, WindowsHost.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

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
    TInputFile(TInputFile&& other) noexcept;
    TInputFile& operator=(TInputFile&& other) noexcept;
    ~TInputFile();

    // Opens an existing regular file without waiting on it; a folder, a
    // named pipe or a device is refused.
    TIoStatus Open(const std::string& path);
    TFileStamp Stamp() const;
    // Reads up to `count` bytes at `offset`; returns the number read (fewer
    // only at the end of the file), or -1 on a read error.
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
    void Close();

private:
    std::intptr_t Handle = -1;
};

// A new file for writing, created exclusively.
class TOutputFile {
public:
    TOutputFile() = default;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    TOutputFile(TOutputFile&& other) noexcept;
    TOutputFile& operator=(TOutputFile&& other) noexcept;
    ~TOutputFile();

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

private:
    std::intptr_t Handle = -1;
    std::uint64_t Written = 0;      // bytes written so far
    std::uint64_t WrittenBack = 0;  // of which the disk was asked to write out
};

// Puts the finished file `from` in place of `to` in one step, so that `to`
// is always the old file or the whole new one. A `to` that exists but is
// read-only or not a regular file is refused and `from` stays.
TIoStatus ReplaceFile(const std::string& from, const std::string& to);

// Removes a file; true when it is gone (or was never there).
bool RemoveFile(const std::string& path);

// True when the entry at `entry` itself (not what a link there points to)
// is the file that `file` opens; false when either is not there.
bool IsSameFile(const std::string& file, const std::string& entry);

}  // namespace host
