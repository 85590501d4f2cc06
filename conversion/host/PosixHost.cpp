#include "host/Host.h"

#include "host/Reasons.h"
#include "host/Translation.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace host {
namespace {

TFault FromErrno(int code) { return TFault(ReasonOfErrno(code)); }

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// Closes the descriptor `handle` holds, if any, and leaves it holding none.
void CloseHeld(std::intptr_t& handle) {
    if (handle >= 0) ::close(Fd(std::exchange(handle, NoFileHandle)));
}

#ifdef __linux__
// Bytes of a table between two requests to the disk to write them out.
constexpr std::uint64_t WritebackStep = std::uint64_t{2} << 20;
#endif

// fsync of the folder makes a rename inside it durable.
void SyncFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::atomic<bool> UnnamedFilesAllowed{true};
TMemoryFolder* MemoryInUse = nullptr;

// A `to` that may be replaced: missing, or a regular file that is not
// read-only. `old` gets what it is when it exists (Size -1 when it does not).
TDone MayReplace(const std::string& to, struct stat& old) {
    old.st_size = -1;
    if (::stat(to.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) return TFault(Tr("it is not a regular file"));
        // The write bits, not only access(): the superuser may write anywhere,
        // but a table marked read-only is still not to be replaced.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(to.c_str(), W_OK) != 0)
            return TFault(Tr("it is read-only"));
        return TDone();
    }
    old.st_size = -1;
    return errno == ENOENT ? TDone() : FromErrno(errno);
}

}  // namespace

void AllowUnnamedFiles(bool allowed) { UnnamedFilesAllowed = allowed; }
void UseMemoryFolder(TMemoryFolder* folder) { MemoryInUse = folder; }

std::string FolderOf(const std::string& path) {
    std::size_t last = path.rfind('/');
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    return FolderOf(folder) == folder ? folder + name : folder + "/" + name;
}

TDone TInputFile::Open(const std::string& path) {
    Close();
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FromErrno(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int code = errno;
        ::close(fd);
        return FromErrno(code);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return S_ISDIR(info.st_mode) ? FromErrno(EISDIR) : TFault(Tr("it is not a regular file"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Handle = fd;
    return TDone();
}

TFileStamp TInputFile::Stamp() const {
    struct stat info {};
    if (Handle < 0 || ::fstat(Fd(Handle), &info) != 0) return {};
    return {static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::int64_t TInputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::pread(Fd(Handle), out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

void TInputFile::Close() { CloseHeld(Handle); }

TDone TOutputFile::CreateReplacing(const std::string& path) {
    Abandon();
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return FromErrno(errno);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return FromErrno(errno);
    Handle = fd;
    Written = WrittenBack = 0;
    return TDone();
}

TDone TOutputFile::Write(const void* data, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(data);
    if (InMemory) {
        if (count > MemoryInUse->Room) return FromErrno(ENOSPC).InStep("writing");
        MemoryInUse->Room -= count;
        MemoryBytes.insert(MemoryBytes.end(), in, in + count);
        return TDone();
    }
    while (count > 0) {
        ssize_t put = ::write(Fd(Handle), in, count);
        if (put < 0) {
            if (errno == EINTR) continue;
            return FromErrno(errno).InStep("writing");
        }
        if (put == 0) return FromErrno(ENOSPC).InStep("writing");
        in += put;
        count -= static_cast<std::size_t>(put);
        Written += static_cast<std::uint64_t>(put);
    }
#ifdef __linux__
    // Without this the disk sits idle until the final fsync has all of the
    // file to write at once. Only a start: errors show at the fsync.
    if (Written - WrittenBack >= WritebackStep) {
        ::sync_file_range(Fd(Handle), static_cast<off_t>(WrittenBack), static_cast<off_t>(Written - WrittenBack),
                          SYNC_FILE_RANGE_WRITE);
        WrittenBack = Written;
    }
#endif
    return TDone();
}

TDone TOutputFile::Sync() {
    if (InMemory) return TDone();
    if (::fsync(Fd(Handle)) != 0) return FromErrno(errno).InStep("forcing to disk");
    return TDone();
}

TDone TOutputFile::Close() {
    if (Handle < 0) return TDone();
    int fd = Fd(std::exchange(Handle, NoFileHandle));
    if (::close(fd) != 0 && errno != EINTR) return FromErrno(errno).InStep("closing");
    return TDone();
}

std::string StoredPath(const std::string& path) { return path; }

std::string NameKey(const std::string& name) { return name; }

bool NamesNothing(const std::string& path) {
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) != 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool NamesOneEntry(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::string folderA = FolderOf(a);
    const std::string folderB = FolderOf(b);
    if (NameKey(a.substr(folderA.size())) != NameKey(b.substr(folderB.size()))) return false;
    struct stat one {}, other {};
    return ::stat(folderA.empty() ? "." : folderA.c_str(), &one) == 0 &&
           ::stat(folderB.empty() ? "." : folderB.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

bool IsSameFile(const std::string& file, const std::string& entry) {
    struct stat opened {}, named {};
    return ::stat(file.c_str(), &opened) == 0 && ::lstat(entry.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace host

namespace host {
namespace {

// How often a run that waits for the folder's lock tries again.
constexpr auto LockRetry = std::chrono::milliseconds(50);

// What LockFolder gives when `waiting` gave the wait up.
constexpr int WaitGivenUp = -2;

// Waits for the folder's lock; -1 when the folder cannot be opened. The
// stop signals do not interrupt a blocking flock (their handler restarts
// calls), so a wait that `waiting` may end tries again and again instead.
// The lock is a convenience where the system has none (some network file
// systems), so a folder that takes no lock is used without one.
int LockFolder(const std::string& folder, const TLockWait& waiting) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int how = waiting ? LOCK_EX | LOCK_NB : LOCK_EX;
    while (::flock(fd, how) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) break;
        if (!waiting()) {
            ::close(fd);
            return WaitGivenUp;
        }
        std::this_thread::sleep_for(LockRetry);
    }
    return fd;
}

bool SameFile(const struct stat& a, std::int64_t device, std::int64_t inode) {
    return static_cast<std::int64_t>(a.st_dev) == device && static_cast<std::int64_t>(a.st_ino) == inode;
}

bool IsIdentity(const struct stat& a, const std::int64_t (&identity)[2]) {
    return SameFile(a, identity[0], identity[1]);
}

std::string ReplacedTemporaryReason(const std::string& name) {
    return Tr("\"%s\" was replaced by another program while the table was written", name);
}

// Descriptors of unnamed tables one run holds open at once; the parts of a
// split table beyond them are written under their names.
constexpr std::size_t MaxUnnamedFiles = 256;

// Whether `check` lets the file `path` be replaced; `file` is left open on it.
TDone Checked(const std::string& path, const TReplaceCheck& check, TInputFile& file) {
    if (TDone opened = file.Open(path); !opened) return TFault(Tr("it cannot be read (%s)", opened.Fault().Cause));
    if (TDone may = check(file); !may) return may;
    return TDone();
}

}  // namespace

TTemporaryFiles::~TTemporaryFiles() { Discard(); }

std::string TTemporaryFiles::Where() const {
    if (IsUnnamed()) return Folder.empty() ? "." : Folder;
    return Folder + TemporaryName(std::max<std::size_t>(Files.size(), 1));
}

TDone TTemporaryFiles::TakeLock(const TLockWait& waiting) {
    const int lock = LockFolder(Folder, waiting);
    if (lock == WaitGivenUp) return GiveUp();
    Lock = lock;
    if (Lock < 0) return FromErrno(errno);
    RemoveStale();
    return TDone();
}

// "Buffer.dump" unless it is a folder, and "Buffer-2.dump", "Buffer-3.dump"
// ... as far as they go: a run that was killed creates them in this order
// and removes them in the other.
void TTemporaryFiles::RemoveStale() {
    for (std::uint64_t part = 1;; ++part) {
        const std::string stale = Folder + TemporaryName(part);
        struct stat entry {};
        const bool file = ::lstat(stale.c_str(), &entry) == 0 && !S_ISDIR(entry.st_mode);
        if (file) ::unlink(stale.c_str());
        else if (part > 1) break;
    }
}

TDone TTemporaryFiles::Create(const std::string& folder, const TLockWait& waiting) {
    Output.Abandon();
    if (Files.empty()) Folder = folder;
    if (Output.InMemory) Files.back().Memory = std::move(Output.MemoryBytes);
    Files.emplace_back();
    if (MemoryInUse != nullptr) {
        Files.back().Unnamed = Output.InMemory = true;
        Output.MemoryBytes.clear();
        ++MemoryInUse->Unfinished;
        return TDone();
    }
    const std::size_t part = Files.size();
    const std::string dir = Folder.empty() ? "." : Folder;
    int fd = -1;
    if (UnnamedFilesAllowed && !AllNamed && part <= MaxUnnamedFiles) {
        fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // Only a file system without unnamed files, or a run out of
        // descriptors for more of them, goes the named way; a folder that is
        // missing or may not be written fails here.
        const int code = errno;
        if (fd < 0 && code != EOPNOTSUPP && code != EISDIR && code != EINVAL &&
            !(part > 1 && (code == EMFILE || code == ENFILE)))
            return FromErrno(code);
    }
    TPending& table = Files.back();
    if (fd >= 0) {
        if (part == 1) {
            // Stale temporary files go now, as they would where the tables
            // are written under those names; a folder "Buffer.dump", which
            // would stop the table on its way into place, is named now.
            if (const TDone locked = TakeLock(waiting); GaveUpWaiting) {
                ::close(fd);
                return locked;
            }
            struct stat entry {};
            const bool blocked = ::lstat(KeptPath().c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
            Unlock();
            if (blocked) {
                ::close(fd);
                return FromErrno(EISDIR);
            }
        }
        table.Unnamed = true;
        table.Keeper = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        Output.Handle = fd;
        Output.Written = Output.WrittenBack = 0;
    } else {
        AllNamed = true;
        if (Lock < 0)
            if (TDone locked = TakeLock(waiting); !locked) return locked;
        if (TDone created = Output.CreateReplacing(Folder + TemporaryName(part)); !created) return created;
        table.Linked = true;
    }
    struct stat info {};
    if ((table.Unnamed && table.Keeper < 0) || ::fstat(Fd(Output.Handle), &info) != 0) {
        const int code = errno;
        Output.Abandon();
        return FromErrno(code);
    }
    table.Identity[0] = static_cast<std::int64_t>(info.st_dev);
    table.Identity[1] = static_cast<std::int64_t>(info.st_ino);
    return TDone();
}

TDone TTemporaryFiles::PutInPlace(const std::vector<std::string>& targets, const TReplaceCheck& check) {
    Output.Abandon();
    if (Output.InMemory) {
        Files.back().Memory = std::move(Output.MemoryBytes);
        for (std::size_t k = 0; k < Files.size() && k < targets.size(); ++k)
            MemoryInUse->Files[targets[k]] = std::move(Files[k].Memory);
        MemoryInUse->Unfinished -= Files.size();
        PlacedFiles = Files.size();
        Done = true;
        return TDone();
    }
    PlacedFiles = RefusedTarget = 0;
    if (Lock < 0) static_cast<void>(TakeLock());  // a folder that takes no lock is used without one
    const bool single = Files.size() == 1;
    // Every target as it is now, and whether it may be replaced.
    std::vector<struct stat> old(targets.size());
    TDone status = TDone();
    for (std::size_t n = 0; n < targets.size() && status; ++n) {
        status = MayReplace(targets[n], old[n]);
        TInputFile file;
        if (status && old[n].st_size >= 0 && check) status = Checked(targets[n], check, file);
        if (status && file.Handle >= 0) ::fstat(Fd(file.Handle), &old[n]);  // the very file checked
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
            ::unlink(named.c_str());
            const std::string self = "/proc/self/fd/" + std::to_string(table.Keeper);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
                ::linkat(Fd(table.Keeper), "", AT_FDCWD, named.c_str(), AT_EMPTY_PATH) != 0) {
                status = FromErrno(errno);
                break;
            }
            table.Linked = true;
        }
        const int fd = table.Unnamed ? Fd(table.Keeper) : ::open(named.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat opened {}, entry {};
        if (::lstat(named.c_str(), &entry) != 0 || !IsIdentity(entry, table.Identity) ||
            (fd >= 0 && (::fstat(fd, &opened) != 0 || !IsIdentity(opened, table.Identity)))) {
            if (fd >= 0 && !table.Unnamed) ::close(fd);
            table.Linked = ours = false;  // what is there now is not ours to rename or remove
            status = TFault(ReplacedTemporaryReason(TemporaryName(n + 1)));
            break;
        }
        if (old[n].st_size >= 0 && fd >= 0) {
            // Owner and group first: changing them may clear the set-id bits.
            // Where the converter may not give the table away, the group alone.
            if (::fchown(fd, old[n].st_uid, old[n].st_gid) != 0 &&
                ::fchown(fd, static_cast<uid_t>(-1), old[n].st_gid) != 0) {
                // Not even that: the table keeps the converter's own owner and group.
            }
            ::fchmod(fd, old[n].st_mode & 07777);
        }
        if (fd >= 0 && !table.Unnamed) ::close(fd);
        // The file checked is the one replaced: nothing else took the name meanwhile.
        struct stat now {};
        if (check && ::lstat(to.c_str(), &now) == 0 && (old[n].st_size < 0 || now.st_dev != old[n].st_dev || now.st_ino != old[n].st_ino)) {
            status = TFault(Tr("another file took its name while the table was put in place"));
            break;
        }
        if (::rename(named.c_str(), to.c_str()) != 0) {
            status = FromErrno(errno);
            break;
        }
        table.Linked = false;
        CloseHeld(table.Keeper);
        ++PlacedFiles;
    }
    if (!status) {
        if (single && ours) {
            // A single table that is not placed is kept under "Buffer.dump".
            TPending& table = Files.front();
            if (table.Unnamed && !table.Linked) {
                ::unlink(KeptPath().c_str());
                const std::string self = "/proc/self/fd/" + std::to_string(table.Keeper);
                table.Linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, KeptPath().c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                               ::linkat(Fd(table.Keeper), "", AT_FDCWD, KeptPath().c_str(), AT_EMPTY_PATH) == 0;
            }
            KeptAside = table.Linked;
        } else {
            for (std::size_t k = Files.size(); k-- > 0;) Remove(k);
        }
    }
    Done = true;
    for (TPending& table : Files) CloseHeld(table.Keeper);
    Unlock();
    std::vector<std::string> synced;
    for (std::size_t k = Files.size() - PlacedFiles; k < targets.size(); ++k) {
        const std::string folder = FolderOf(targets[k]);
        if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
        SyncFolderOf(targets[k]);
        synced.push_back(folder);
    }
    return status;
}

std::vector<std::string> TTemporaryFiles::RemoveReplaceable(const std::vector<std::string>& paths,
                                                             const TReplaceCheck& check) {
    std::vector<std::string> removed;
    if (paths.empty() || !check) return removed;
    if (Output.InMemory) {
        for (const std::string& path : paths)
            if (MemoryInUse->Files.erase(path) != 0) removed.push_back(path);
        return removed;
    }
    if (Lock < 0) static_cast<void>(TakeLock());
    for (const std::string& path : paths) {
        struct stat old {}, now {};
        TInputFile file;
        if (!MayReplace(path, old) || old.st_size < 0 || !Checked(path, check, file) ||
            ::fstat(Fd(file.Handle), &old) != 0)
            continue;
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == old.st_dev && now.st_ino == old.st_ino &&
            ::unlink(path.c_str()) == 0)
            removed.push_back(path);
    }
    Unlock();
    if (!removed.empty()) SyncFolderOf(removed.front());
    return removed;
}

void TTemporaryFiles::Remove(std::size_t index) {
    TPending& table = Files[index];
    const std::string named = Folder + TemporaryName(table.Unnamed ? 1 : index + 1);
    struct stat entry {};
    if (table.Linked && ::lstat(named.c_str(), &entry) == 0 && IsIdentity(entry, table.Identity))
        ::unlink(named.c_str());
    table.Linked = false;
    CloseHeld(table.Keeper);
}

void TTemporaryFiles::Discard() {
    if (Output.InMemory && !Done) MemoryInUse->Unfinished -= Files.size();
    Output.Abandon();
    // The last ones first, as they are put in place.
    if (!Done)
        for (std::size_t k = Files.size(); k-- > 0;) Remove(k);
    Done = true;
    for (TPending& table : Files) CloseHeld(table.Keeper);
    Unlock();
}

void TTemporaryFiles::Unlock() { CloseHeld(Lock); }

std::string TargetOf(const std::string& path) {
    std::string target = path;
    // As the system follows links: 40 at most, else the path is left as it
    // is and the run says what is wrong with it.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat entry {};
        if (::lstat(target.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return target;
        std::string link(PATH_MAX, '\0');
        const ssize_t got = ::readlink(target.c_str(), link.data(), link.size());
        if (got <= 0 || static_cast<std::size_t>(got) >= link.size()) return path;
        link.resize(static_cast<std::size_t>(got));
        target = link.front() == '/' ? link : FolderOf(target) + link;
    }
    return path;
}

unsigned UsableProcessors() {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace host
