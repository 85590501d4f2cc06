// The protocol of the temporary files, the same on every host: the folder's
// lock, stale files of a killed run, creating, and putting in place under
// the lock, written on the primitives of FileSystem.h.
#include "FileSystem.h"

#include "host/Reasons.h"
#include "base/Translation.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

namespace host {
namespace {

std::atomic<bool> UnnamedFilesAllowed{true};

// How often a run that waits for the folder's lock asks whether it is to
// go on waiting, and tries again.
constexpr std::chrono::milliseconds LockRetry{50};

// Handles of unnamed tables one run holds open at once; the parts of a
// split table beyond them are written under their names.
constexpr std::size_t MaxUnnamedFiles = 256;

void CloseHeld(TFileSystem& system, std::intptr_t& handle) {
    if (handle != NoFileHandle) static_cast<void>(system.Close(std::exchange(handle, NoFileHandle)));
}

bool IsIdentity(const std::optional<TFileIdentity>& found, const TFileIdentity& identity) {
    return found && *found == identity;
}

// A `path` that may be replaced: missing, or a regular file that is not
// read-only. `target` gets what it is.
TDone MayReplace(TFileSystem& system, const std::string& path, TTarget& target) {
    TResult<TTarget> found = system.Target(path);
    if (!found) return found.Fault();
    target = *found;
    if (target.NotRegular) return TFault(Tr("it is not a regular file"));
    if (target.ReadOnly) return TFault(Tr("it is read-only"));
    return TDone();
}

}  // namespace

void AllowUnnamedFiles(bool allowed) { UnnamedFilesAllowed = allowed; }

TTemporaryFiles::~TTemporaryFiles() { Discard(); }

TDone TTemporaryFiles::Checked(TFileSystem& system, const std::string& path, const TReplaceCheck& check,
                               TTarget& target, bool& described) {
    TInputFile file;
    if (TDone opened = file.Open(system, path); !opened) return TFault(Tr("it cannot be read (%s)", opened.Fault().Cause));
    if (TDone may = check(file); !may) return may;
    described = system.DescribeOpen(file.Handle, target);
    return TDone();
}

TFileSystem& TTemporaryFiles::System() {
    if (Host == nullptr) Host = &FileSystemInUse();
    return *Host;
}

std::string TTemporaryFiles::Where() const {
    if (IsUnnamed()) return Folder.empty() ? "." : Folder;
    return Folder + TemporaryName(std::max<std::size_t>(Files.size(), 1));
}

// The stop signals do not interrupt a wait the system does for a lock, so
// a wait that `waiting` may end tries again and again instead.
TDone TTemporaryFiles::TakeLock(const TLockWait& waiting) {
    TFileSystem& system = System();
    std::intptr_t lock = NoFileHandle;
    if (TDone opened = system.OpenLock(Folder, lock); !opened) return opened;
    TResult<bool> taken = system.TryLock(lock, waiting ? NoWait : WaitForever);
    while (taken && !*taken) {
        if (!waiting()) {
            system.Unlock(lock);
            return GiveUp();
        }
        taken = system.TryLock(lock, LockRetry);
    }
    if (!taken) {
        const TFault fault = taken.Fault();
        system.Unlock(lock);
        return fault;
    }
    Lock = lock;
    RemoveStale();
    return TDone();
}

// "Buffer.dump" unless it is a folder, and "Buffer-2.dump", "Buffer-3.dump"
// ... as far as they go: a run that was killed creates them in this order
// and removes them in the other.
void TTemporaryFiles::RemoveStale() {
    TFileSystem& system = System();
    for (std::uint64_t part = 1;; ++part) {
        const std::string stale = Folder + TemporaryName(part);
        const TEntry entry = system.EntryAt(stale);
        if (entry.Exists && !entry.IsFolder) system.Remove(stale);
        else if (part > 1) break;
    }
}

TDone TTemporaryFiles::Create(const std::string& folder, const TLockWait& waiting) {
    Output.Abandon();
    if (Files.empty()) Folder = folder;
    TFileSystem& system = System();
    Files.emplace_back();
    const std::size_t part = Files.size();
    TUnnamedFile unnamed;
    if (UnnamedFilesAllowed && !AllNamed && part <= MaxUnnamedFiles) {
        // Only a file system without unnamed files, or a run out of handles
        // for more of them, goes the named way; a folder that is missing or
        // may not be written fails here.
        bool outOfHandles = false;
        TResult<TUnnamedFile> created = system.CreateUnnamed(Folder, outOfHandles);
        if (created) unnamed = *created;
        else if (!(part > 1 && outOfHandles)) return created.Fault();
    }
    TPending& table = Files.back();
    if (unnamed.File != NoFileHandle) {
        if (part == 1) {
            // Stale temporary files go now, as they would where the tables
            // are written under those names; a folder "Buffer.dump", which
            // would stop the table on its way into place, is named now.
            const TDone locked = TakeLock(waiting);
            const bool blocked = !GaveUpWaiting && system.EntryAt(KeptPath()).IsFolder;
            Unlock();
            if (GaveUpWaiting || blocked) {
                CloseHeld(system, unnamed.File);
                CloseHeld(system, unnamed.Keeper);
                return GaveUpWaiting ? locked : TFault(ReasonOfErrno(EISDIR));
            }
        }
        table.Unnamed = true;
        table.Keeper = unnamed.Keeper;
        Output.Handle = unnamed.File;
    } else {
        AllNamed = true;
        if (Lock == NoFileHandle)
            if (TDone locked = TakeLock(waiting); !locked) return locked;
        if (TDone created = system.CreateReplacing(Folder + TemporaryName(part), Output.Handle); !created) return created;
        table.Linked = true;
    }
    Output.Host = &system;
    Output.Written = Output.WrittenBack = 0;
    const TResult<TFileIdentity> identity = system.IdentityOf(Output.Handle);
    if (!identity) {
        Output.Abandon();
        return identity.Fault();
    }
    table.Identity = *identity;
    return TDone();
}

TDone TTemporaryFiles::PutInPlace(const std::vector<std::string>& targets, const TReplaceCheck& check) {
    Output.Abandon();
    TFileSystem& system = System();
    PlacedFiles = RefusedTarget = 0;
    if (Lock == NoFileHandle) static_cast<void>(TakeLock());  // a folder that takes no lock is used without one
    const bool single = Files.size() == 1;
    // Every target as it is now, and whether it may be replaced.
    std::vector<TTarget> old(targets.size());
    TDone status = TDone();
    for (std::size_t n = 0; n < targets.size() && status; ++n) {
        status = MayReplace(system, targets[n], old[n]);
        bool described = false;
        if (status && old[n].Exists && check) status = Checked(system, targets[n], check, old[n], described);
        RefusedTarget = n;
    }
    // The last ones first: a run killed on the way leaves "Buffer.dump",
    // "Buffer-2.dump" ... as far as it had come, which RemoveStale takes.
    std::size_t n = Files.size();
    bool ours = true;  // the temporary file of table n is still the one this run wrote
    while (status && n-- > 0) {
        TPending& table = Files[n];
        const std::string named = Folder + TemporaryName(table.Unnamed ? 1 : n + 1);
        const std::string& to = targets[n];
        RefusedTarget = n;
        if (table.Unnamed) {
            // The unnamed file gets the name "Buffer.dump" and is renamed
            // from there: no other name ever shows in the folder.
            system.Remove(named);
            if (status = system.Name(table.Keeper, named); !status) break;
            table.Linked = true;
        }
        // The entry, and the file opened through it, are the file this run wrote.
        std::intptr_t opened = table.Unnamed ? table.Keeper : system.OpenEntry(named);
        bool same = IsIdentity(system.EntryAt(named).Identity, table.Identity);
        if (same && opened != NoFileHandle) {
            const TResult<TFileIdentity> identity = system.IdentityOf(opened);
            same = identity && *identity == table.Identity;
        }
        if (!same) {
            if (!table.Unnamed) CloseHeld(system, opened);
            table.Linked = ours = false;  // what is there now is not ours to rename or remove
            status = TFault(Tr("\"%s\" was replaced by another program while the table was written", TemporaryName(n + 1)));
            break;
        }
        // The file checked is the one replaced: nothing else took the name meanwhile.
        if (check) {
            const TEntry now = system.EntryAt(to);
            if (now.Exists && (!old[n].Exists || !old[n].Identity || now.Identity != old[n].Identity)) {
                if (!table.Unnamed) CloseHeld(system, opened);
                status = TFault(Tr("another file took its name while the table was put in place"));
                break;
            }
        }
        status = system.PlaceOver(named, opened, to, old[n]);
        if (!table.Unnamed) CloseHeld(system, opened);
        if (!status) break;
        table.Linked = false;
        CloseHeld(system, table.Keeper);
        ++PlacedFiles;
    }
    if (!status) {
        if (single && ours) {
            // A single table that is not placed is kept under "Buffer.dump".
            TPending& table = Files.front();
            if (table.Unnamed && !table.Linked) {
                system.Remove(KeptPath());
                table.Linked = static_cast<bool>(system.Name(table.Keeper, KeptPath()));
            }
            KeptAside = table.Linked;
        } else {
            for (std::size_t k = Files.size(); k-- > 0;) Remove(k);
        }
    }
    Done = true;
    for (TPending& table : Files) CloseHeld(system, table.Keeper);
    Unlock();
    std::vector<std::string> synced;
    for (std::size_t k = Files.size() - PlacedFiles; k < targets.size(); ++k) {
        const std::string folder = FolderOf(targets[k]);
        if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
        system.SyncFolderOf(targets[k]);
        synced.push_back(folder);
    }
    return status;
}

std::vector<std::string> TTemporaryFiles::RemoveReplaceable(const std::vector<std::string>& paths,
                                                             const TReplaceCheck& check) {
    std::vector<std::string> removed;
    if (paths.empty() || !check) return removed;
    TFileSystem& system = System();
    if (Lock == NoFileHandle) static_cast<void>(TakeLock());  // a folder that takes no lock is used without one
    for (const std::string& path : paths) {
        TTarget old;
        bool described = false;
        if (!MayReplace(system, path, old) || !old.Exists || !Checked(system, path, check, old, described) ||
            !described || !old.Identity)
            continue;
        if (IsIdentity(system.EntryAt(path).Identity, *old.Identity) && system.Remove(path)) removed.push_back(path);
    }
    Unlock();
    if (!removed.empty()) system.SyncFolderOf(removed.front());
    return removed;
}

void TTemporaryFiles::Remove(std::size_t index) {
    TFileSystem& system = System();
    TPending& table = Files[index];
    const std::string named = Folder + TemporaryName(table.Unnamed ? 1 : index + 1);
    if (table.Linked && IsIdentity(system.EntryAt(named).Identity, table.Identity)) system.Remove(named);
    table.Linked = false;
    CloseHeld(system, table.Keeper);
}

void TTemporaryFiles::Discard() {
    Output.Abandon();
    // The last ones first, as they are put in place.
    if (!Done)
        for (std::size_t k = Files.size(); k-- > 0;) Remove(k);
    Done = true;
    if (Host == nullptr) return;  // nothing was created
    for (TPending& table : Files) CloseHeld(*Host, table.Keeper);
    Unlock();
}

void TTemporaryFiles::Unlock() {
    if (Lock != NoFileHandle) System().Unlock(std::exchange(Lock, NoFileHandle));
}

}  // namespace host
