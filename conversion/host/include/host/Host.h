// The only door from the conversion core to the operating system: files,
// the folder part of a path and replacing the target. Paths are UTF-8.
// The files and the protocol of the temporary files are written once
// (Files.cpp, TemporaryFiles.cpp) on the primitives of a host
// (FileSystem.h): POSIX, Windows, or memory (host/MemoryHost.h).
#pragma once

#include "base/Fault.h"
#include "base/Translation.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace host {

// What the file classes hold when no file is open: -1 is no descriptor,
// and on Windows INVALID_HANDLE_VALUE.
constexpr std::intptr_t NoFileHandle = -1;

// Everything up to and including the last path separator of `path`;
// empty when it has none. POSIX: "/". Windows: "\", "/" and ":".
std::string FolderOf(const std::string& path);

// `name` inside `folder`: joined with the host's separator ("/"; Windows
// "\", the only one the extended form "\\?\" takes) unless `folder` is
// empty or already ends in one (FolderOf(folder) == folder).
std::string PathInFolder(const std::string& folder, const std::string& name);

// The operations below that can fail return TDone: the fault's cause is the
// system's reason in words for the user ("Permission denied"); a file's
// write, sync and close name their step too ("writing", "forcing to disk",
// "closing").

// The size of an open file and the time it was last written, in the host's
// own units: two equal stamps mean nothing was written to it in between.
struct TFileStamp {
    std::int64_t Size = -1;  // -1 when it cannot be told
    std::int64_t Modified = 0;
    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// Which file an entry or an open file is: its device (volume) and inode
// (file index).
struct TFileIdentity {
    std::int64_t Device = 0;
    std::int64_t File = 0;
    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};

class TFileSystem;
struct TTarget;

// A file opened for reading at explicit offsets.
class TInputFile {
public:
    TInputFile() = default;
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;
    TInputFile(TInputFile&& other) noexcept
        : Handle(std::exchange(other.Handle, NoFileHandle)), Host(std::exchange(other.Host, nullptr)) {}
    TInputFile& operator=(TInputFile&& other) noexcept {
        if (this != &other) {
            Close();
            Handle = std::exchange(other.Handle, NoFileHandle);
            Host = std::exchange(other.Host, nullptr);
        }
        return *this;
    }
    ~TInputFile() { Close(); }

    // Opens an existing regular file of the system's file system without
    // waiting on it; a folder, a named pipe or a device is refused.
    TDone Open(const std::string& path);
    TFileStamp Stamp() const;
    // Reads up to `count` bytes at `offset`; returns the number read (fewer
    // only at the end of the file), or -1 on a read error.
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
    void Close();

private:
    friend class TTemporaryFiles;
    // Open on `system`: the temporary files read their targets on their own host.
    TDone Open(TFileSystem& system, const std::string& path);

    std::intptr_t Handle = NoFileHandle;
    TFileSystem* Host = nullptr;  // the one it was opened on
};

class TTemporaryFiles;

// Asked while a run waits for the lock on the folder of its tables, which
// another run holds: first when it finds the folder taken, then every few
// hundredths of a second until it is free. False gives the wait up.
using TLockWait = std::function<bool()>;

// A new file for writing, created exclusively.
class TOutputFile {
public:
    TOutputFile() = default;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    ~TOutputFile() { Abandon(); }

    // Removes whatever entry has this name (a symbolic link itself, never
    // what it points to), then creates the file; fails rather than open
    // anything that already exists.
    TDone CreateReplacing(const std::string& path);
    // Writes all of `count` bytes or fails. Where the system allows, every
    // few megabytes the disk is asked to start writing out what came before,
    // so that Sync() finds little left to do.
    TDone Write(const void* data, std::size_t count);
    // Forces what was written onto the disk.
    TDone Sync();
    TDone Close();
    // Closes it where what becomes of it no longer matters: it is to be
    // removed, or was closed already.
    void Abandon() { static_cast<void>(Close()); }

private:
    friend class TTemporaryFiles;

    std::intptr_t Handle = NoFileHandle;
    TFileSystem* Host = nullptr;    // the one it was created on
    std::uint64_t Written = 0;      // bytes written so far
    std::uint64_t WrittenBack = 0;  // of which the disk was asked to write out
};

// Asked just before a table takes the place of a file that is there, under
// the folder's lock: done when that file, open for reading, may be
// replaced; otherwise why not.
using TReplaceCheck = std::function<TDone(const TInputFile& existing)>;

// The name of the temporary file of a run that writes one table, in the
// folder of its target, where it has a name.
constexpr const char* TemporaryFileName = "Buffer.dump";

// The name of the temporary file of table `part` (from 1) of a run in its
// folder: "Buffer.dump", and for the further parts of a split table
// "Buffer-2.dump", "Buffer-3.dump" ...
std::string TemporaryName(std::uint64_t part);

// True when the file name `name` (without its folder) is one that
// TemporaryName gives, in any case: not every file system tells case apart.
bool IsTemporaryName(const std::string& name);

// The name of the temporary file in `folder` that the file `path` is: one
// of those a run of `parts` tables writes, or one that a killed run left and
// a run removes; empty when it is none of them.
std::string TemporaryNameOf(const std::string& folder, const std::string& path, std::uint64_t parts = 1);

// The temporary files of one run, each of which is either put in place of
// its target whole or kept aside or discarded: a table, the parts of a
// split table, which are put in place together, or a chart. They are
// written in the folder of their targets. Where the file system has unnamed files (Linux: O_TMPFILE on
// ext4, xfs, btrfs, tmpfs) each gets a name only on its way into place, so a
// run that is killed leaves nothing behind. Elsewhere each is written under
// its TemporaryName, which the run holds for itself from creation to
// placement: later runs into the same folder wait for it (a lock on the
// folder), and before a rename the entry is checked to be the very file
// this run wrote. Temporary files left by a run that was killed are removed
// when a run takes the lock.
class TTemporaryFiles {
public:
    TTemporaryFiles() = default;
    TTemporaryFiles(const TTemporaryFiles&) = delete;
    TTemporaryFiles& operator=(const TTemporaryFiles&) = delete;
    ~TTemporaryFiles();  // removes those that were not placed or kept

    // Creates the next file in `folder` (as FolderOf gives it; empty: the
    // current folder), the same folder for all of them. While another run
    // holds the folder, `waiting` is asked (left empty, the wait goes on
    // until the folder is free); when it gives the wait up, Create fails and
    // GaveUp() is true.
    TDone Create(const std::string& folder, const TLockWait& waiting = {});
    bool GaveUp() const { return GaveUpWaiting; }
    // The file created last.
    TOutputFile& File() { return Output; }
    // For messages about the file created last: the path of its temporary
    // file, or of the folder that holds the unnamed file (IsUnnamed()).
    std::string Where() const;
    bool IsUnnamed() const { return !Files.empty() && Files.back().Unnamed; }
    std::size_t Count() const { return Files.size(); }

    // Puts the finished files, each written, synced and closed through
    // File(), in place of `targets` (one each, in order) in one hold of the
    // folder's lock, so that each target is always the old file or the whole
    // new one. Every target is looked at before any is replaced: one that
    // is read-only or not a regular file, or that `check` (when given)
    // refuses, or that cannot be read for `check`, stops them all; Refused()
    // then names it. A single file that is not put in place is kept under
    // KeptPath() (Kept() is true); the parts of a split table are removed. A
    // file that is replaced passes its permission bits and, where this
    // process may set them, its owner and group on to the new one (Windows:
    // its hidden, system and not-indexed attributes).
    TDone PutInPlace(const std::vector<std::string>& targets, const TReplaceCheck& check = {});
    TDone PutInPlace(const std::string& target, const TReplaceCheck& check = {}) {
        return PutInPlace(std::vector<std::string>{target}, check);
    }
    // The target that PutInPlace could not put its file in place of.
    std::size_t Refused() const { return RefusedTarget; }
    // How many files PutInPlace put in place: the last ones, which go in
    // first, so that a failure part-way leaves the first ones old.
    std::size_t Placed() const { return PlacedFiles; }
    bool Kept() const { return KeptAside; }
    // The name a finished file that could not be put in place is kept under.
    std::string KeptPath() const { return Folder + TemporaryName(1); }

    // Removes those of `paths` that `check` lets be replaced, in the folder's
    // lock, after PutInPlace; returns those removed.
    std::vector<std::string> RemoveReplaceable(const std::vector<std::string>& paths, const TReplaceCheck& check);

    // Removes them now (they are not to be kept).
    void Discard();

private:
    // One file while it is written and until it is placed.
    struct TPending {
        bool Unnamed = false;
        bool Linked = false;                  // it has its temporary name
        std::intptr_t Keeper = NoFileHandle;  // unnamed: a handle of the file, open until it is placed
        TFileIdentity Identity;
    };
    // The host they are created on, chosen as the first is.
    TFileSystem& System();
    TDone TakeLock(const TLockWait& waiting = {});
    // Whether `check` lets the file `path` be replaced; `target` then gets
    // what the very file checked is (`described`: where it can be told).
    static TDone Checked(TFileSystem& system, const std::string& path, const TReplaceCheck& check, TTarget& target,
                         bool& described);
    void RemoveStale();
    void Remove(std::size_t index);
    void Unlock();
    // TakeLock's end when the wait for the folder was given up.
    TDone GiveUp() {
        GaveUpWaiting = true;
        return TFault(Tr("it gave up waiting for another run into the folder"));
    }

    TOutputFile Output;
    TFileSystem* Host = nullptr;
    std::string Folder;
    std::vector<TPending> Files;
    bool AllNamed = false;  // the files from now on get names from the start
    bool Done = false;      // placed, kept or discarded
    bool KeptAside = false;
    bool GaveUpWaiting = false;
    std::size_t RefusedTarget = 0;
    std::size_t PlacedFiles = 0;
    std::intptr_t Lock = NoFileHandle;  // the folder's lock while it is held
};

// Makes the folder `path`, and the folders it goes in where they are
// missing, on the host that output files are created on: true when `path`
// was made, false when a folder (or a link to one) had the name already.
// The fault is the system's reason, about the first folder that could not
// be made; a file of the name is one ("File exists").
TResult<bool> CreateFolders(const std::string& path);

// The path a table written to `path` goes into: `path` itself, or where the
// symbolic link `path` finally points to, so that the table replaces the
// file it points to and the link stays.
std::string TargetOf(const std::string& path);

// For tests: false makes the temporary table "Buffer.dump" even where the
// file system has unnamed files (the path every other system takes).
void AllowUnnamedFiles(bool allowed);

// `path` with its last name as the file system will store it: Windows
// drops the dots and spaces that end a name (but takes a path in the
// extended form "\\?\" as it is); POSIX keeps every byte.
std::string StoredPath(const std::string& path);

// The form in which the file system compares the file name `name`: two
// names in one folder are one entry when their keys are equal. POSIX file
// systems compare the bytes; Windows ones ignore case, and the dots and
// spaces that end a name (StoredPath).
std::string NameKey(const std::string& name);

// True when `a` and `b` name one entry, whether it is there yet or not:
// names that NameKey takes as one, in one folder however each path reaches
// it (relative or absolute, through a link to it).
bool NamesOneEntry(const std::string& a, const std::string& b);

// True when no entry has the name `path` (a link counts as an entry), or
// none that this program can look at.
bool NamesNothing(const std::string& path);

// True when `path` is a regular file, or a link to one, whether or not it
// may be read.
bool IsRegularFile(const std::string& path);

// True when the entry at `entry` itself (not what a link there points to)
// is the file that `file` opens; false when either is not there.
bool IsSameFile(const std::string& file, const std::string& entry);

// The entries of the folder of `pattern` whose names match its last name,
// in which "*" stands for any run of characters and "?" for any one, as
// the system matches names (Windows: FindFirstFileW, in any case; POSIX:
// fnmatch, which also takes "[...]", a leading dot matched only by a dot),
// each as the folder part of `pattern` followed by the name; never "." or
// "..". In no order; none when nothing matches or the folder cannot be read.
std::vector<std::string> NamesMatching(const std::string& pattern);

// How many processors this program may run on (those its affinity allows,
// as taskset sets it), at least 1.
unsigned UsableProcessors();

}  // namespace host
