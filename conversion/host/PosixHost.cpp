// The host layer on POSIX systems: the primitives of FileSystem.h on
// descriptors, and the names of files as POSIX file systems compare them.
#include "FileSystem.h"

#include "host/Reasons.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace host {
namespace {

TFault FromErrno(int code) { return TFault(ReasonOfErrno(code)); }

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// An inode number is unique only within its file system, so both numbers are needed to tell two
// files apart.
TFileIdentity IdentityOfStat(const struct stat& info) {
    return {static_cast<std::int64_t>(info.st_dev), static_cast<std::int64_t>(info.st_ino)};
}

// Opens `folder` itself ("": the current one).
int OpenFolder(const std::string& folder) {
    // O_DIRECTORY makes the call fail for anything that is not a folder. Reading is enough for
    // both uses, the sync and the lock.
    return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// It has no fields: what it needs to know is in the descriptors and paths it is given, so one
// object serves the whole program.
class TPosixFileSystem final : public TFileSystem {
public:
    TResult<TOpenedKind> OpenToRead(const std::string& path, std::intptr_t& file) override {
        // O_NONBLOCK: opening a named pipe would otherwise wait for a writer.
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return FromErrno(errno);
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            // Kept because close may change errno.
            int code = errno;
            ::close(fd);
            return FromErrno(code);
        }
        if (!S_ISREG(info.st_mode)) {
            ::close(fd);
            return S_ISDIR(info.st_mode) ? TOpenedKind::Folder : TOpenedKind::Other;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Set only for a regular file: after a refusal the caller's handle is as it was, and there
        // is nothing for it to close.
        file = fd;
        return TOpenedKind::File;
    }

    TFileStamp Stamp(std::intptr_t file) override {
        struct stat info {};
        if (::fstat(Fd(file), &info) != 0) return {};
        // Seconds and nanoseconds in one number: 5 s and 7 ns give 5,000,000,007.
        return {static_cast<std::int64_t>(info.st_size),
                static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    }

    std::int64_t ReadAt(std::intptr_t file, std::uint64_t offset, void* buffer, std::size_t count) override {
        auto* out = static_cast<unsigned char*>(buffer);
        std::size_t done = 0;
        while (done < count) {
            // pread takes its own offset and leaves the file position alone. It may return less
            // than asked, so the loop goes on until the buffer is full or the file ends; a short
            // count thus means the end of the file.
            ssize_t got = ::pread(Fd(file), out + done, count - done, static_cast<off_t>(offset + done));
            if (got < 0) {
                if (errno == EINTR) continue;
                // Bytes read before the error are not reported.
                return -1;
            }
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return static_cast<std::int64_t>(done);
    }

    TDone CreateReplacing(const std::string& path, std::intptr_t& file) override {
        // unlink takes away a link itself, and a missing entry is no failure.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return FromErrno(errno);
        // O_EXCL makes this fail with EEXIST if another process created the name after the unlink.
        // The umask takes its bits off 0666.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return FromErrno(errno);
        file = fd;
        return TDone();
    }

    // Linux: O_TMPFILE on ext4, xfs, btrfs, tmpfs.
    TResult<TUnnamedFile> CreateUnnamed(const std::string& folder, bool& outOfHandles) override {
        int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int code = errno;
            // These codes mean that the kernel or the file system has no unnamed files, EISDIR
            // coming from kernels that do not know the flag. The answer is then a success with
            // both handles NoFileHandle.
            if (code == EOPNOTSUPP || code == EISDIR || code == EINVAL) return TUnnamedFile();
            outOfHandles = code == EMFILE || code == ENFILE;
            return FromErrno(code);
        }
        // The duplicate is 3 or higher, so it never takes the place of a standard stream that was
        // closed. It keeps the file alive after the first descriptor is closed.
        const int keeper = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (keeper < 0) {
            const int code = errno;
            ::close(fd);
            return FromErrno(code);
        }
        return TUnnamedFile{fd, keeper};
    }

    TDone Write(std::intptr_t file, const void* data, std::size_t count) override {
        const auto* in = static_cast<const unsigned char*>(data);
        while (count > 0) {
            // write may take only part of the bytes, so the loop sends the rest. After an error,
            // what was written before it stays in the file.
            ssize_t put = ::write(Fd(file), in, count);
            if (put < 0) {
                if (errno == EINTR) continue;
                return FromErrno(errno);
            }
            // Counted as a full disk, because trying again could loop without end.
            if (put == 0) return FromErrno(ENOSPC);
            in += put;
            count -= static_cast<std::size_t>(put);
        }
        return TDone();
    }

    void StartWriteBack(std::intptr_t file, std::uint64_t offset, std::uint64_t count) override {
#ifdef __linux__
        ::sync_file_range(Fd(file), static_cast<off_t>(offset), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
#else
        // Nothing to ask for on other systems; the casts only keep the compiler quiet about unused
        // parameters.
        static_cast<void>(file);
        static_cast<void>(offset);
        static_cast<void>(count);
#endif
    }

    TDone Sync(std::intptr_t file) override {
        if (::fsync(Fd(file)) != 0) return FromErrno(errno);
        return TDone();
    }

    TDone Close(std::intptr_t file) override {
        // On Linux the descriptor is gone even when close was interrupted. A second close could
        // hit a descriptor that another thread has just been given.
        if (::close(Fd(file)) != 0 && errno != EINTR) return FromErrno(errno);
        return TDone();
    }

    TResult<TFileIdentity> IdentityOf(std::intptr_t file) override {
        struct stat info {};
        if (::fstat(Fd(file), &info) != 0) return FromErrno(errno);
        return IdentityOfStat(info);
    }

    TDone Name(std::intptr_t keeper, const std::string& path) override {
        // For keeper 5 this is "/proc/self/fd/5", a link that leads to the open file, and
        // AT_SYMLINK_FOLLOW makes linkat name that file rather than the link. The second call does
        // without /proc but may need a privilege; its error is the one reported. Neither replaces
        // an existing entry.
        const std::string self = "/proc/self/fd/" + std::to_string(keeper);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
            ::linkat(Fd(keeper), "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0)
            return FromErrno(errno);
        return TDone();
    }

    TEntry EntryAt(const std::string& path) override {
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0) return {};
        return {true, S_ISDIR(entry.st_mode), IdentityOfStat(entry)};
    }

    std::intptr_t OpenEntry(const std::string& path) override {
        // Fails on a link. The -1 of a failed open is NoFileHandle, so it needs no translation. A
        // descriptor open for reading is enough for fchown and fchmod.
        return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }

    TResult<TTarget> Target(const std::string& path) override {
        TTarget target;
        struct stat old {};
        if (::stat(path.c_str(), &old) != 0) {
            // A link that leads nowhere ends here too: there is no file to check.
            if (errno == ENOENT) return target;
            return FromErrno(errno);
        }
        target.Exists = true;
        target.NotRegular = !S_ISREG(old.st_mode);
        // The write bits, not only access(): the superuser may write anywhere,
        // but a table marked read-only is still not to be replaced.
        target.ReadOnly = !target.NotRegular &&
                          ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0);
        Describe(old, target);
        return target;
    }

    // Exists, NotRegular and ReadOnly stay as Target found them; the rest is taken anew from the
    // open file.
    bool DescribeOpen(std::intptr_t file, TTarget& target) override {
        struct stat old {};
        if (::fstat(Fd(file), &old) != 0) return false;
        Describe(old, target);
        return true;
    }

    TDone PlaceOver(const std::string& from, std::intptr_t opened, const std::string& to, const TTarget& old) override {
        // All of this is done before the rename, so the table does not appear under `to` with its
        // old permissions. It goes through the descriptor, not the name, and so reaches the very
        // file that was opened. Without a descriptor only the rename is done.
        if (old.Exists && opened >= 0) {
            // Owner and group first: changing them may clear the set-id bits.
            // Where the converter may not give the table away, the group alone.
            const auto owner = static_cast<uid_t>(old.Owner);
            // An id of -1 tells fchown to leave that one as it is, which the second try uses for
            // the owner.
            const auto group = static_cast<gid_t>(old.Group);
            if (::fchown(Fd(opened), owner, group) != 0 && ::fchown(Fd(opened), static_cast<uid_t>(-1), group) != 0) {
                // Not even that: the table keeps the converter's own owner and group.
            }
            ::fchmod(Fd(opened), static_cast<mode_t>(old.Mode));
        }
        // rename replaces `to` in one step, but only within one file system.
        if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno);
        return TDone();
    }

    bool Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

    // fsync of the folder makes a rename inside it durable.
    void SyncFolderOf(const std::string& path) override {
        int fd = OpenFolder(FolderOf(path));
        // There is no result to report through, so a folder that cannot be opened is left
        // unsynced.
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }

    TResult<TMadeFolder> MakeFolder(const std::string& path) override {
        if (::mkdir(path.c_str(), 0777) == 0) return TMadeFolder::Made;
        const int code = errno;
        // CreateFolders answers this by making the parent and calling again.
        if (code == ENOENT) return TMadeFolder::NoParent;
        // Not every system says EEXIST first of a folder that is there (a
        // read-only file system, a folder this user may not write in).
        struct stat info {};
        // stat follows links, so a link to a folder counts as one.
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return TMadeFolder::There;
        // The reason is that of mkdir, saved before stat could change errno: "File exists" when a
        // file has the name.
        return FromErrno(code);
    }

    // The lock is a convenience where the system has none (some network file
    // systems), so a folder that takes no lock is used without one.
    TDone OpenLock(const std::string& folder, std::intptr_t& lock) override {
        // The lock is taken on the folder itself. flock goes by the file, not the path, so two
        // names of one folder meet in the same lock, and no lock file is left behind.
        int fd = OpenFolder(folder);
        if (fd < 0) return FromErrno(errno);
        lock = fd;
        return TDone();
    }

    // flock waits without end or not at all: a wait of a time is a pause
    // before one more try.
    TResult<bool> TryLock(std::intptr_t lock, std::chrono::milliseconds patience) override {
        if (patience > NoWait) std::this_thread::sleep_for(patience);
        // A negative patience waits in flock until the lock is free; 0 tries at once; 500 ms
        // sleeps for that long and then tries once, even if the lock came free earlier.
        const int how = patience < NoWait ? LOCK_EX : LOCK_EX | LOCK_NB;
        while (::flock(Fd(lock), how) != 0) {
            if (errno == EINTR) continue;
            // Only EWOULDBLOCK means that another run holds the lock. Other errors count as taken,
            // so the run goes on without a lock.
            return errno != EWOULDBLOCK;
        }
        return true;
    }

    // Closing the descriptor drops the lock with it, and does no harm if it was never taken.
    void Unlock(std::intptr_t lock) override { ::close(Fd(lock)); }

private:
    static void Describe(const struct stat& old, TTarget& target) {
        target.Identity = IdentityOfStat(old);
        // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes
        // 0644.
        target.Mode = static_cast<std::uint32_t>(old.st_mode & 07777);
        target.Owner = static_cast<std::int64_t>(old.st_uid);
        target.Group = static_cast<std::int64_t>(old.st_gid);
    }
};

}  // namespace

TFileSystem& SystemFileSystem() {
    static TPosixFileSystem system;
    return system;
}

std::string FolderOf(const std::string& path) {
    std::size_t last = path.rfind('/');
    // "a/b" gives "a/", "b" gives an empty string, and "a/" gives itself, by which callers tell a
    // path that ends in a separator.
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    // "a/" and an empty folder take the name directly; "a" gets a separator first.
    return FolderOf(folder) == folder ? folder + name : folder + "/" + name;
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

// The files need not exist but their folders must. The last names are compared by key and the
// folders by device and inode, so "a/x" and "./a/x" are one entry, while two hard links with
// different names are not.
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

std::string TargetOf(const std::string& path) {
    std::string target = path;
    // As the system follows links: 40 at most, else the path is left as it
    // is and the run says what is wrong with it.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat entry {};
        // The end of the chain: a name that is no link, or one with nothing there, as where a link
        // points to a table not made yet.
        if (::lstat(target.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return target;
        std::string link(PATH_MAX, '\0');
        const ssize_t got = ::readlink(target.c_str(), link.data(), link.size());
        // readlink cuts a long target without saying so, so a full buffer counts as a failure.
        if (got <= 0 || static_cast<std::size_t>(got) >= link.size()) return path;
        link.resize(static_cast<std::size_t>(got));
        // A relative link counts from the folder that holds it: "/data/t" pointing to "v2/t" gives
        // "/data/v2/t".
        target = link.front() == '/' ? link : FolderOf(target) + link;
    }
    return path;
}

// Wildcards work in the last part only; the folder is taken literally. The names carry the folder
// as written and come in the order readdir gives them, unsorted. A folder that cannot be opened
// gives an empty list.
std::vector<std::string> NamesMatching(const std::string& pattern) {
    std::vector<std::string> names;
    const std::string folder = FolderOf(pattern);
    const std::string last = pattern.substr(folder.size());
    DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
    if (entries == nullptr) return names;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // With FNM_PERIOD a name that starts with a dot matches only a pattern that starts with
        // one.
        if (::fnmatch(last.c_str(), entry->d_name, FNM_PERIOD) == 0) names.push_back(folder + entry->d_name);
    }
    ::closedir(entries);
    return names;
}

unsigned UsableProcessors() {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Counts the processors this process may run on: 2 when it is bound to 2 of 16. If the call
    // fails, the general count below is used.
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    // hardware_concurrency may return 0 when it cannot tell, so the result is at least 1.
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace host
