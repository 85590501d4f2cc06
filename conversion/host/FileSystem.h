// The system's side of the files: the few primitives that TInputFile,
// TOutputFile and the protocol of the temporary files (TemporaryFiles.cpp)
// are written on, one implementation per host: PosixHost.cpp,
// WindowsHost.cpp and MemoryHost.cpp. A primitive does one thing the system
// offers and says why it failed in the system's words; what it means for a
// table (what may be replaced, when, what the user is told) is the
// protocol's. Handles are the host's own (a descriptor, a HANDLE, a memory
// file), NoFileHandle for none.
#pragma once

#include "host/Host.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace host {

// What a file about to be replaced is, following a link at its name as
// the rename will not (a link to a folder or to a read-only table is
// refused like those).
struct TTarget {
    // There is a file here for the check to read. POSIX: the name leads
    // to a file; Windows: an entry has the name.
    bool Exists = false;
    bool NotRegular = false;  // a folder, a device, a pipe
    bool ReadOnly = false;
    // The file checked, where it can be told; the one that the name must
    // still give when the table takes its place.
    std::optional<TFileIdentity> Identity;
    // What the new file takes on from it. POSIX: the permission bits, owner
    // and group; Windows: the attributes that are kept (KeptAttributes).
    std::uint32_t Mode = 0;
    std::int64_t Owner = -1;
    std::int64_t Group = -1;
};

// The entry at a name itself: a link there is not followed.
struct TEntry {
    bool Exists = false;
    bool IsFolder = false;
    std::optional<TFileIdentity> Identity;  // where it can be told
};

// What a name opened for reading turned out to be.
enum class TOpenedKind { File, Folder, Other };

// What making one folder found.
enum class TMadeFolder {
    Made,
    There,     // a folder, or a link to one, has the name already
    NoParent,  // the folder it goes in is missing
};

// An unnamed file open for writing, and a second handle that keeps it
// until it gets a name: the file is gone once both are closed.
struct TUnnamedFile {
    std::intptr_t File = NoFileHandle;
    std::intptr_t Keeper = NoFileHandle;
};

// TryLock's patience: none, or until the lock is free.
constexpr std::chrono::milliseconds NoWait{0};
constexpr std::chrono::milliseconds WaitForever{-1};

class TFileSystem {
public:
    virtual ~TFileSystem() = default;

    // Reading. Opens `path` without waiting on it; `file` holds it only
    // when it is a file (TOpenedKind::File).
    virtual TResult<TOpenedKind> OpenToRead(const std::string& path, std::intptr_t& file) = 0;
    virtual TFileStamp Stamp(std::intptr_t file) = 0;
    // Up to `count` bytes at `offset`: the number read, -1 on an error.
    virtual std::int64_t ReadAt(std::intptr_t file, std::uint64_t offset, void* buffer, std::size_t count) = 0;

    // Writing. Removes the entry `path` (a link itself, not what it points
    // to; not a real folder), then creates the file exclusively.
    virtual TDone CreateReplacing(const std::string& path, std::intptr_t& file) = 0;
    // Creates an unnamed file in `folder`: none (NoFileHandle) where its
    // file system has no unnamed files. `outOfHandles` tells a failure
    // because this process may open no more files.
    virtual TResult<TUnnamedFile> CreateUnnamed(const std::string& folder, bool& outOfHandles) = 0;
    // All of `count` bytes, or why not.
    virtual TDone Write(std::intptr_t file, const void* data, std::size_t count) = 0;
    // Asks the disk to start writing out `count` bytes from `offset`,
    // where the system can be asked; errors show at the sync.
    virtual void StartWriteBack(std::intptr_t file, std::uint64_t offset, std::uint64_t count) = 0;
    virtual TDone Sync(std::intptr_t file) = 0;
    // Closes a file opened here for reading or writing.
    virtual TDone Close(std::intptr_t file) = 0;
    virtual TResult<TFileIdentity> IdentityOf(std::intptr_t file) = 0;

    // Names. Gives the unnamed file that `keeper` keeps the name `path`.
    virtual TDone Name(std::intptr_t keeper, const std::string& path) = 0;
    virtual TEntry EntryAt(const std::string& path) = 0;
    // The entry `path` opened (not through a link) to prove it is the file
    // expected and to give it what it takes on; NoFileHandle where it is
    // not opened for that, or cannot be.
    virtual std::intptr_t OpenEntry(const std::string& path) = 0;
    virtual TResult<TTarget> Target(const std::string& path) = 0;
    // Fills in `target` from the open file it was checked through: its
    // identity and, where the host takes them from that file, what passes
    // on. False when it cannot be told.
    virtual bool DescribeOpen(std::intptr_t file, TTarget& target) = 0;
    // Renames `from` (open as `opened`, or NoFileHandle) over `to`, passing
    // on to it first what the file replaced, `old`, passes on where it was
    // there (old.Exists).
    virtual TDone PlaceOver(const std::string& from, std::intptr_t opened, const std::string& to, const TTarget& old) = 0;
    // Removes the file `path` (never a folder); false when it is not removed.
    virtual bool Remove(const std::string& path) = 0;
    // Makes the renames and removals in the folder of `path` durable, where
    // they are not as they are done.
    virtual void SyncFolderOf(const std::string& path) = 0;

    // Makes the one folder `path`; the fault when it cannot be made, or
    // something that is not a folder has the name.
    virtual TResult<TMadeFolder> MakeFolder(const std::string& path) = 0;

    // The lock on a folder, which every run into it takes, under any of the
    // folder's names. OpenLock gets the handle to take it through.
    virtual TDone OpenLock(const std::string& folder, std::intptr_t& lock) = 0;
    // True once it is taken; false when another run holds it still after
    // `patience` (NoWait, WaitForever or a time).
    virtual TResult<bool> TryLock(std::intptr_t lock, std::chrono::milliseconds patience) = 0;
    // Lets it go, if taken, and closes the handle.
    virtual void Unlock(std::intptr_t lock) = 0;
};

// The host of the system this program runs on (PosixHost.cpp, WindowsHost.cpp).
TFileSystem& SystemFileSystem();

// The host that output files and temporary files are created on: the
// system's, unless another was chosen (UseFileSystem; nullptr: the
// system's again).
TFileSystem& FileSystemInUse();
void UseFileSystem(TFileSystem* system);

}  // namespace host
