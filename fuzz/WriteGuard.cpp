/*
 * Stands between the linked code and the C library: each __wrap_ function checks its path or
 * descriptor and then hands the call on to its __real_ counterpart. Calls that name a path are
 * checked by that path before anything happens. A successful open for writing also puts its
 * descriptor into a shared set, which the calls that get only a descriptor are checked against.
 * GuardWritesTo sets the folder, empties that set and turns the checks on; while they are off,
 * calls pass through and no descriptor is noted.
 */
#include "WriteGuard.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace fuzz {
namespace {

bool Guarding = false;
std::string Folder;
std::set<int> WritableFds;  // opened for writing inside the folder while guarding

[[noreturn]] void Violation(const char* call, const std::string& what) {
    // Turned off first, so that nothing written while reporting and aborting is checked and leads
    // back here.
    Guarding = false;
    std::fprintf(stderr, "==his2dbf== %s outside %s: %s\n", call, Folder.c_str(), what.c_str());
    std::abort();
}

// An entry directly inside the folder: "<folder>/<name>", name not "." or "..".
bool InFolder(const char* path) {
    // Compares text and resolves nothing. With the folder /tmp/f, "/tmp/f/a" passes; "/tmp/fx/a"
    // fails at the separator, "/tmp/f/sub/a" and "/tmp/f/../a" at the '/' left in the name. A
    // relative path is put after the working directory, so "./a" is refused even from within the
    // folder.
    if (path == nullptr) return false;
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char cwd[4096];
        // A relative path that cannot be completed counts as outside.
        if (::getcwd(cwd, sizeof cwd) == nullptr) return false;
        full = std::string(cwd) + "/" + full;
    }
    if (full.compare(0, Folder.size() + 1, Folder + "/") != 0) return false;
    const std::string name = full.substr(Folder.size() + 1);
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void CheckPath(const char* call, const char* path) {
    if (Guarding && !InFolder(path)) Violation(call, path ? path : "(null)");
}

// The folder itself, as an unnamed file (O_TMPFILE) is opened in it.
bool IsTheFolder(const char* path) {
    if (path == nullptr) return false;
    std::string full = path;
    while (full.size() > 1 && full.back() == '/') full.pop_back();
    // "." and, with its separator gone, "./" stand for the working directory itself.
    if (full == ".") full.clear();
    if (full.empty() || full[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) == nullptr) return false;
        full = full.empty() ? std::string(cwd) : std::string(cwd) + "/" + full;
    }
    return full == Folder;
}

// On Linux O_TMPFILE contains the bit of O_DIRECTORY, so all its bits must be there; a test for
// any of them would take a plain open of a directory for an unnamed file.
bool IsUnnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

// A file opened for writing: an entry of the folder, or an unnamed file in it.
void CheckOpen(const char* call, const char* path, int flags) {
    if (!Guarding) return;
    // With O_TMPFILE the path names the directory the file is made in, not an entry of it, so it
    // is the folder itself that must match.
    if (IsUnnamed(flags) ? !IsTheFolder(path) : !InFolder(path)) Violation(call, path ? path : "(null)");
}

void CheckAt(const char* call, int dirFd, const char* path) {
    if (!Guarding) return;
    // Which folder a descriptor stands for is not known here, so a relative path with one is
    // refused outright. An absolute path makes the system ignore the descriptor and is judged like
    // any other.
    if (dirFd != AT_FDCWD && (path == nullptr || path[0] != '/'))
        Violation(call, std::string("relative to a folder descriptor: ") + (path ? path : "(null)"));
    CheckPath(call, path);
}

void CheckFd(const char* call, int fd) {
    // Standard output and error are not the file system.
    if (Guarding && fd > 2 && WritableFds.count(fd) == 0) Violation(call, "descriptor " + std::to_string(fd));
}

// Read-only is the absence of the write flags. O_CREAT and O_TRUNC count even then, as they change
// the folder without a write.
bool Writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

// Hands the descriptor back unchanged, so a wrapper can return the result directly. A failed open
// leaves the set as it was.
int Opened(const char* call, const char* path, int flags, int fd) {
    if (!Guarding || fd < 0) return fd;
    if (Writes(flags)) {
        CheckOpen(call, path, flags);
        WritableFds.insert(fd);
    } else {
        // close is not watched, so a closed descriptor's number stays in the set; without this a
        // file opened for reading under that number would pass as writable.
        WritableFds.erase(fd);  // a number reused for reading
    }
    return fd;
}

mode_t ModeOf(int flags, va_list args) {
    // For plain reads and writes a caller passes no mode, so 0 goes on to the real call, which
    // ignores it.
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

void GuardWritesTo(const std::string& folder) {
    Folder = folder;
    // Descriptors opened before the guard do not count, even for files in the folder: writing to
    // one is a violation until it is opened again.
    WritableFds.clear();
    Guarding = true;
}

void EndGuard() { Guarding = false; }

}  // namespace fuzz

using fuzz::CheckAt;
using fuzz::CheckFd;
using fuzz::CheckPath;

extern "C" {
// With --wrap the linker sends calls of open to __wrap_open and resolves __real_open to the
// library's own open. Both names must stay unmangled and keep the library's signature, as no
// header checks them.
int __real_open(const char*, int, ...);
int __real_open64(const char*, int, ...);
int __real_openat(int, const char*, int, ...);
int __real_openat64(int, const char*, int, ...);
int __real_creat(const char*, mode_t);
int __real_creat64(const char*, mode_t);
int __real_rename(const char*, const char*);
int __real_renameat(int, const char*, int, const char*);
int __real_unlink(const char*);
int __real_unlinkat(int, const char*, int);
int __real_remove(const char*);
int __real_mkdir(const char*, mode_t);
int __real_rmdir(const char*);
int __real_link(const char*, const char*);
int __real_linkat(int, const char*, int, const char*, int);
int __real_symlink(const char*, const char*);
int __real_truncate(const char*, off_t);
int __real_ftruncate(int, off_t);
ssize_t __real_write(int, const void*, size_t);
ssize_t __real_pwrite(int, const void*, size_t, off_t);
ssize_t __real_pwrite64(int, const void*, size_t, off_t);
ssize_t __real_writev(int, const struct iovec*, int);

int __wrap_open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = fuzz::ModeOf(flags, args);
    va_end(args);
    // Checked before the real call, so that a forbidden open aborts before it has created or
    // emptied a file.
    if (fuzz::Writes(flags)) fuzz::CheckOpen("open", path, flags);
    return fuzz::Opened("open", path, flags, __real_open(path, flags, mode));
}
// A symbol of its own to the linker, as are the other names ending in 64, so it needs its own
// wrapper to be watched.
int __wrap_open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = fuzz::ModeOf(flags, args);
    va_end(args);
    if (fuzz::Writes(flags)) fuzz::CheckOpen("open64", path, flags);
    return fuzz::Opened("open64", path, flags, __real_open64(path, flags, mode));
}
int __wrap_openat(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = fuzz::ModeOf(flags, args);
    va_end(args);
    if (fuzz::Writes(flags)) CheckAt("openat", dirFd, path);
    return fuzz::Opened("openat", path, flags, __real_openat(dirFd, path, flags, mode));
}
int __wrap_openat64(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = fuzz::ModeOf(flags, args);
    va_end(args);
    if (fuzz::Writes(flags)) CheckAt("openat64", dirFd, path);
    return fuzz::Opened("openat64", path, flags, __real_openat64(dirFd, path, flags, mode));
}
int __wrap_creat(const char* path, mode_t mode) {
    CheckPath("creat", path);
    // creat takes no flags; these stand in for them, so that Opened notes the descriptor as
    // writable.
    return fuzz::Opened("creat", path, O_CREAT | O_WRONLY, __real_creat(path, mode));
}
int __wrap_creat64(const char* path, mode_t mode) {
    CheckPath("creat64", path);
    return fuzz::Opened("creat64", path, O_CREAT | O_WRONLY, __real_creat64(path, mode));
}
int __wrap_rename(const char* from, const char* to) {
    // Both ends are checked: the old name disappears and the new one may replace a file.
    CheckPath("rename", from);
    CheckPath("rename", to);
    return __real_rename(from, to);
}
int __wrap_renameat(int fromFd, const char* from, int toFd, const char* to) {
    CheckAt("renameat", fromFd, from);
    CheckAt("renameat", toFd, to);
    return __real_renameat(fromFd, from, toFd, to);
}
int __wrap_unlink(const char* path) {
    CheckPath("unlink", path);
    return __real_unlink(path);
}
int __wrap_unlinkat(int dirFd, const char* path, int flags) {
    CheckAt("unlinkat", dirFd, path);
    return __real_unlinkat(dirFd, path, flags);
}
// The library's remove does its work inside the library, past the wrappers of unlink and rmdir, so
// it is checked here.
int __wrap_remove(const char* path) {
    CheckPath("remove", path);
    return __real_remove(path);
}
int __wrap_mkdir(const char* path, mode_t mode) {
    CheckPath("mkdir", path);
    return __real_mkdir(path, mode);
}
int __wrap_rmdir(const char* path) {
    CheckPath("rmdir", path);
    return __real_rmdir(path);
}
int __wrap_link(const char* from, const char* to) {
    // Only the new name is checked, as the folder of the old one is not changed.
    CheckPath("link", to);
    return __real_link(from, to);
}
// Gives a file a name: an unnamed one (from its descriptor) as well.
int __wrap_linkat(int fromDirFd, const char* from, int toDirFd, const char* to, int flags) {
    CheckAt("linkat", toDirFd, to);
    return __real_linkat(fromDirFd, from, toDirFd, to, flags);
}
int __wrap_symlink(const char* target, const char* path) {
    // The target is just text stored in the link and may point anywhere; what is created is
    // `path`.
    CheckPath("symlink", path);
    return __real_symlink(target, path);
}
int __wrap_truncate(const char* path, off_t length) {
    CheckPath("truncate", path);
    return __real_truncate(path, length);
}
int __wrap_ftruncate(int fd, off_t length) {
    // No path comes with a descriptor, so from here on the set filled by Opened decides.
    CheckFd("ftruncate", fd);
    return __real_ftruncate(fd, length);
}
ssize_t __wrap_write(int fd, const void* data, size_t count) {
    CheckFd("write", fd);
    return __real_write(fd, data, count);
}
ssize_t __wrap_pwrite(int fd, const void* data, size_t count, off_t offset) {
    CheckFd("pwrite", fd);
    return __real_pwrite(fd, data, count, offset);
}
ssize_t __wrap_pwrite64(int fd, const void* data, size_t count, off_t offset) {
    CheckFd("pwrite64", fd);
    return __real_pwrite64(fd, data, count, offset);
}
ssize_t __wrap_writev(int fd, const struct iovec* parts, int count) {
    CheckFd("writev", fd);
    return __real_writev(fd, parts, count);
}
}
