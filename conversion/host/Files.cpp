// The input and output files and the folders made for them on the
// primitives of a host (FileSystem.h), the same on every host, and the
// choice of the host they are created on.
#include "FileSystem.h"

#include "host/Reasons.h"
#include "base/Translation.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <utility>

namespace host {
namespace {

std::atomic<TFileSystem*> Chosen{nullptr};

// Bytes of a table between two requests to the disk to write them out.
constexpr std::uint64_t WritebackStep = std::uint64_t{2} << 20;

// `path` without the separators that close it; a root ("/", "C:\") loses
// its own, so that FolderOf gives what holds it, if anything.
std::string WithoutClosingSeparators(std::string path) {
    while (!path.empty() && FolderOf(path) == path) path.pop_back();
    return path;
}

}  // namespace

TResult<bool> CreateFolders(const std::string& path) {
    TFileSystem& system = FileSystemInUse();
    const TResult<TMadeFolder> made = system.MakeFolder(path);
    if (!made) return made.Fault();
    if (*made != TMadeFolder::NoParent) return *made == TMadeFolder::Made;
    // The folders it goes in first; each is shorter, down to one that is
    // there or none.
    const std::string parent = FolderOf(WithoutClosingSeparators(path));
    if (parent.empty()) return TFault(ReasonOfErrno(ENOENT));
    if (const TResult<bool> parents = CreateFolders(parent); !parents) return parents.Fault();
    const TResult<TMadeFolder> again = system.MakeFolder(path);
    if (!again) return again.Fault();
    // Removed again meanwhile.
    if (*again == TMadeFolder::NoParent) return TFault(ReasonOfErrno(ENOENT));
    return *again == TMadeFolder::Made;
}

TFileSystem& FileSystemInUse() {
    TFileSystem* chosen = Chosen.load(std::memory_order_relaxed);
    return chosen != nullptr ? *chosen : SystemFileSystem();
}

void UseFileSystem(TFileSystem* system) { Chosen = system; }

// What is read stays on the system's own file system, whatever host the
// tables go to.
TDone TInputFile::Open(const std::string& path) { return Open(SystemFileSystem(), path); }

TDone TInputFile::Open(TFileSystem& system, const std::string& path) {
    Close();
    const TResult<TOpenedKind> opened = system.OpenToRead(path, Handle);
    if (!opened) return opened.Fault();
    if (*opened == TOpenedKind::Folder) return TFault(ReasonOfErrno(EISDIR));
    if (*opened != TOpenedKind::File) return TFault(Tr("it is not a regular file"));
    Host = &system;
    return TDone();
}

TFileStamp TInputFile::Stamp() const { return Handle == NoFileHandle ? TFileStamp() : Host->Stamp(Handle); }

std::int64_t TInputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    return Host->ReadAt(Handle, offset, buffer, count);
}

void TInputFile::Close() {
    if (Handle != NoFileHandle) static_cast<void>(Host->Close(std::exchange(Handle, NoFileHandle)));
}

TDone TOutputFile::CreateReplacing(const std::string& path) {
    Abandon();
    TFileSystem& system = FileSystemInUse();
    if (TDone created = system.CreateReplacing(path, Handle); !created) return created;
    Host = &system;
    Written = WrittenBack = 0;
    return TDone();
}

TDone TOutputFile::Write(const void* data, std::size_t count) {
    if (TDone put = Host->Write(Handle, data, count); !put) return put.Fault().InStep(TStep::Writing);
    Written += count;
    // Without this the disk sits idle until the final sync has all of the
    // file to write at once. Only a start: errors show at the sync.
    if (Written - WrittenBack >= WritebackStep) {
        Host->StartWriteBack(Handle, WrittenBack, Written - WrittenBack);
        WrittenBack = Written;
    }
    return TDone();
}

TDone TOutputFile::Sync() {
    if (TDone synced = Host->Sync(Handle); !synced) return synced.Fault().InStep(TStep::ForcingToDisk);
    return TDone();
}

TDone TOutputFile::Close() {
    if (Handle == NoFileHandle) return TDone();
    if (TDone closed = Host->Close(std::exchange(Handle, NoFileHandle)); !closed) return closed.Fault().InStep(TStep::Closing);
    return TDone();
}

}  // namespace host
