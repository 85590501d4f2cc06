/*
 * Words an errno number for the user: listed file errors get a fixed text passed through Tr,
 * others the C library's own.
 */
#include "host/Reasons.h"

#include "base/Translation.h"

#include <cerrno>
#include <cstring>

namespace host {

// The number is an argument, not read from errno, so TTemporaryFiles::Create can pass EISDIR with
// no failed call behind it.
std::string ReasonOfErrno(int code) {
    switch (code) {
    case ENOENT: return Tr("No such file or directory");
    case EACCES: return Tr("Permission denied");
    case EPERM: return Tr("Operation not permitted");
    case EEXIST: return Tr("File exists");
    case ENOSPC: return Tr("No space left on device");
    case EROFS: return Tr("Read-only file system");
    case ENAMETOOLONG: return Tr("File name too long");
    case EISDIR: return Tr("Is a directory");
    case ENOTDIR: return Tr("Not a directory");
    case EIO: return Tr("Input/output error");
    case EBUSY: return Tr("Device or resource busy");
    case EMFILE: return Tr("Too many open files");
    case EFBIG: return Tr("File too large");
#ifdef EDQUOT
    // Guarded, as a host's errno.h may lack the macro.
    case EDQUOT: return Tr("Disk quota exceeded");
#endif
#ifdef ELOOP
    case ELOOP: return Tr("Too many levels of symbolic links");
#endif
#ifdef ETXTBSY
    case ETXTBSY: return Tr("Text file busy");
#endif
    // This text bypasses Tr.
    default: return std::strerror(code);
    }
}

}  // namespace host
