#include "host/Host.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace host {
namespace {

TIoStatus FromErrno(int code) { return TIoStatus::Failure(std::strerror(code)); }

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

// A `to` that may be replaced: missing, or a regular file that is not
// read-only. `old` gets what it is when it exists (Size -1 when it does not).
TIoStatus MayReplace(const std::string& to, struct stat& old) {
    old.st_size = -1;
    if (::stat(to.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) return TIoStatus::Failure("it is not a regular file");
        // The write bits, not only access(): the superuser may write anywhere,
        // but a table marked read-only is still not to be replaced.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(to.c_str(), W_OK) != 0)
            return TIoStatus::Failure("it is read-only");
        return TIoStatus::Success();
    }
    old.st_size = -1;
    return errno == ENOENT ? TIoStatus::Success() : FromErrno(errno);
}

}  // namespace

void AllowUnnamedFiles(bool allowed) { UnnamedFilesAllowed = allowed; }

std::string FolderOf(const std::string& path) {
    std::size_t last = path.rfind('/');
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

TIoStatus TInputFile::Open(const std::string& path) {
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
        return S_ISDIR(info.st_mode) ? FromErrno(EISDIR) : TIoStatus::Failure("it is not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Handle = fd;
    return TIoStatus::Success();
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

TIoStatus TOutputFile::CreateReplacing(const std::string& path) {
    Close();
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return FromErrno(errno);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return FromErrno(errno);
    Handle = fd;
    Written = WrittenBack = 0;
    Failed.clear();
    return TIoStatus::Success();
}

TIoStatus TOutputFile::Note(TIoStatus status, const char* step) {
    if (!status.Ok && Failed.empty()) Failed = step;
    return status;
}

TIoStatus TOutputFile::Write(const void* data, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(data);
    while (count > 0) {
        ssize_t put = ::write(Fd(Handle), in, count);
        if (put < 0) {
            if (errno == EINTR) continue;
            return Note(FromErrno(errno), "writing");
        }
        if (put == 0) return Note(FromErrno(ENOSPC), "writing");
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
    return TIoStatus::Success();
}

TIoStatus TOutputFile::Sync() {
    if (::fsync(Fd(Handle)) != 0) return Note(FromErrno(errno), "forcing to disk");
    return TIoStatus::Success();
}

TIoStatus TOutputFile::Close() {
    if (Handle < 0) return TIoStatus::Success();
    int fd = Fd(std::exchange(Handle, NoFileHandle));
    if (::close(fd) != 0 && errno != EINTR) return Note(FromErrno(errno), "closing");
    return TIoStatus::Success();
}

TIoStatus ReplaceFile(const std::string& from, const std::string& to) {
    struct stat old {};
    if (TIoStatus may = MayReplace(to, old); !may.Ok) return may;
    if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno);
    SyncFolderOf(to);
    return TIoStatus::Success();
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

std::string NameKey(const std::string& name) { return name; }

bool NamesNothing(const std::string& path) {
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) != 0;
}

bool IsSameFile(const std::string& file, const std::string& entry) {
    struct stat opened {}, named {};
    return ::stat(file.c_str(), &opened) == 0 && ::lstat(entry.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace host

namespace host {
namespace {

// Waits for the folder's lock; the lock is a convenience where the system
// has none (some network file systems), so a folder that takes no lock is
// used without one.
int LockFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    return fd;
}

bool SameFile(const struct stat& a, std::int64_t device, std::int64_t inode) {
    return static_cast<std::int64_t>(a.st_dev) == device && static_cast<std::int64_t>(a.st_ino) == inode;
}

}  // namespace

TTemporaryTable::~TTemporaryTable() { Discard(); }

TIoStatus TTemporaryTable::Create(const std::string& folder) {
    Folder = folder;
    Named = folder + "Buffer.dump";
    int fd = -1;
    if (UnnamedFilesAllowed) {
        fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // Only a file system without unnamed files goes the named way; a
        // folder that is missing or may not be written fails here.
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return FromErrno(errno);
    }
    if (fd >= 0) {
        Unnamed = true;
        // A stale "Buffer.dump" of a run that was killed goes, as it would
        // where the table is written under that name.
        Lock = LockFolder(folder);
        struct stat stale {};
        if (::lstat(Named.c_str(), &stale) == 0 && !S_ISDIR(stale.st_mode)) ::unlink(Named.c_str());
        Unlock();
    } else {
        Lock = LockFolder(folder);
        if (Lock < 0) return FromErrno(errno);
        if (TIoStatus created = Output.CreateReplacing(Named); !created.Ok) {
            Unlock();
            Done = true;  // nothing of ours is there
            return created;
        }
        fd = Fd(Output.Handle);
        Linked = true;
    }
    struct stat info {};
    Keeper = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (Keeper < 0 || ::fstat(Fd(Keeper), &info) != 0) {
        const int code = errno;
        if (Unnamed) ::close(fd);
        Discard();
        return FromErrno(code);
    }
    Identity[0] = static_cast<std::int64_t>(info.st_dev);
    Identity[1] = static_cast<std::int64_t>(info.st_ino);
    if (Unnamed) {
        Output.Handle = fd;
        Output.Written = Output.WrittenBack = 0;
    }
    return TIoStatus::Success();
}

TIoStatus TTemporaryTable::PutInPlace(const std::string& to) {
    struct stat old {};
    const TIoStatus may = MayReplace(to, old);
    if (Unnamed) {
        // The unnamed file gets the name "Buffer.dump" and is renamed from
        // there: no other name ever shows in the folder.
        Lock = LockFolder(Folder);
        ::unlink(Named.c_str());
        const std::string self = "/proc/self/fd/" + std::to_string(Keeper);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, Named.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
            ::linkat(Fd(Keeper), "", AT_FDCWD, Named.c_str(), AT_EMPTY_PATH) != 0) {
            const TIoStatus status = FromErrno(errno);
            Discard();
            return status;
        }
        Linked = true;
    }
    if (!may.Ok) {
        Done = KeptAside = true;
        Unlock();
        return may;
    }
    if (old.st_size >= 0) {
        // Owner and group first: changing them may clear the set-id bits.
        // Where the converter may not give the table away, the group alone.
        if (::fchown(Fd(Keeper), old.st_uid, old.st_gid) != 0 &&
            ::fchown(Fd(Keeper), static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Not even that: the table keeps the converter's own owner and group.
        }
        ::fchmod(Fd(Keeper), old.st_mode & 07777);
    }
    struct stat named {};
    if (::lstat(Named.c_str(), &named) != 0 || !SameFile(named, Identity[0], Identity[1])) {
        Done = true;  // what is there now is not ours to rename or remove
        Unlock();
        return TIoStatus::Failure("\"Buffer.dump\" was replaced by another program while the table was written");
    }
    if (::rename(Named.c_str(), to.c_str()) != 0) {
        const TIoStatus status = FromErrno(errno);
        Done = KeptAside = true;
        Unlock();
        return status;
    }
    Done = true;
    Unlock();
    SyncFolderOf(to);
    return TIoStatus::Success();
}

void TTemporaryTable::Discard() {
    Output.Close();
    if (!Done && Linked) {
        struct stat named {};
        if (::lstat(Named.c_str(), &named) == 0 && SameFile(named, Identity[0], Identity[1])) ::unlink(Named.c_str());
    }
    Done = true;
    CloseHeld(Keeper);
    Unlock();
}

void TTemporaryTable::Unlock() { CloseHeld(Lock); }

}  // namespace host
