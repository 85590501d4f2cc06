// The memory host (host/MemoryHost.h): the primitives of FileSystem.h on the
// files of a TMemoryFolder. A file with a name holds its bytes in Files under
// that name; an unnamed one holds them itself until it gets one.
#include "host/MemoryHost.h"

#include "FileSystem.h"
#include "host/Reasons.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace host {
namespace {

// A handle is a key of Open, and its TFile says through Path where the bytes are. Handles on one
// name opened at different times have a TFile each but share the bytes in Files; the two handles
// from CreateUnnamed share one TFile. Serial numbers play the part of inode numbers. The host
// keeps only a reference to the folder, which must outlive it.
class TMemoryHost final : public TFileSystem {
public:
    explicit TMemoryHost(TMemoryFolder& folder) : Folder(folder) {}

    TResult<TOpenedKind> OpenToRead(const std::string& path, std::intptr_t& file) override {
        if (Folder.Files.count(path) == 0) return TFault(ReasonOfErrno(ENOENT));
        file = Opened(Named(path));
        return TOpenedKind::File;
    }

    TFileStamp Stamp(std::intptr_t file) override {
        // There is no clock here, so Modified stays 0. Write only appends, so a write of at least
        // one byte still shows in the size.
        return {static_cast<std::int64_t>(BytesOf(*Open.at(file)).size()), 0};
    }

    std::int64_t ReadAt(std::intptr_t file, std::uint64_t offset, void* buffer, std::size_t count) override {
        const std::vector<unsigned char>& bytes = BytesOf(*Open.at(file));
        // This must come before the subtraction below, which would wrap round for an offset past
        // the end. With 10 bytes, offset 8 and count 5, the read gives 2.
        if (offset >= bytes.size()) return 0;
        const std::size_t got = std::min<std::size_t>(count, bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, bytes.data() + offset, got);
        return static_cast<std::int64_t>(got);
    }

    TDone CreateReplacing(const std::string& path, std::intptr_t& file) override {
        // Removed rather than emptied: handles still open on the old file keep its bytes, and the
        // new file gets a serial number of its own.
        Remove(path);
        // The lookup alone creates the empty entry.
        Folder.Files[path];
        file = Opened(Named(path));
        return TDone();
    }

    TResult<TUnnamedFile> CreateUnnamed(const std::string&, bool&) override {
        auto made = std::make_shared<TFile>();
        made->Serial = NextSerial++;
        made->Temporary = true;
        ++Folder.Unfinished;
        // Both handles share one TFile, so a name given through the keeper holds for the other
        // handle too.
        return TUnnamedFile{Opened(made), Opened(made)};
    }

    TDone Write(std::intptr_t file, const void* data, std::size_t count) override {
        // All or nothing: with room for 10 bytes, a write of 12 fails as a full disk does and
        // changes neither the room nor the file. Nothing in this class gives room back, not even
        // Remove.
        if (count > Folder.Room) return TFault(ReasonOfErrno(ENOSPC));
        Folder.Room -= count;
        std::vector<unsigned char>& bytes = BytesOf(*Open.at(file));
        const auto* in = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), in, in + count);
        return TDone();
    }

    void StartWriteBack(std::intptr_t, std::uint64_t, std::uint64_t) override {}
    TDone Sync(std::intptr_t) override { return TDone(); }

    TDone Close(std::intptr_t file) override {
        const auto open = Open.find(file);
        // Taken out of the map before the erase, so that the use count below is 1 exactly when no
        // other handle shares the file.
        const std::shared_ptr<TFile> closed = std::move(open->second);
        Open.erase(open);
        // The last handle of a file without a name: it is gone.
        if (closed.use_count() == 1 && closed->Temporary) --Folder.Unfinished;
        return TDone();
    }

    TResult<TFileIdentity> IdentityOf(std::intptr_t file) override { return IdentityOfSerial(Open.at(file)->Serial); }

    TDone Name(std::intptr_t keeper, const std::string& path) override {
        // A name is never taken over, as with a link on POSIX; replacing is left to PlaceOver.
        if (Folder.Files.count(path) != 0) return TFault(ReasonOfErrno(EEXIST));
        TFile& file = *Open.at(keeper);
        // The bytes must move before Path is set, because from then on BytesOf looks in Files. The
        // serial number goes along, so that EntryAt(path) gives the identity that IdentityOf gives
        // for the handle.
        Folder.Files[path] = std::move(file.Bytes);
        Serials[path] = file.Serial;
        file.Path = path;
        // Naming ends the unfinished state; with the flag cleared, Close does not count the file
        // down a second time.
        if (std::exchange(file.Temporary, false)) --Folder.Unfinished;
        return TDone();
    }

    TEntry EntryAt(const std::string& path) override {
        if (Folder.Files.count(path) == 0) return {};
        return {true, false, IdentityOfSerial(SerialOf(path))};
    }

    // The entry's identity is proof enough here.
    std::intptr_t OpenEntry(const std::string&) override { return NoFileHandle; }

    TResult<TTarget> Target(const std::string& path) override {
        TTarget target;
        if (Folder.Files.count(path) == 0) return target;
        target.Exists = true;
        // Mode, Owner and Group keep their defaults, as files here have none and PlaceOver passes
        // nothing on.
        target.Identity = IdentityOfSerial(SerialOf(path));
        return target;
    }

    bool DescribeOpen(std::intptr_t file, TTarget& target) override {
        target.Identity = IdentityOfSerial(Open.at(file)->Serial);
        return true;
    }

    TDone PlaceOver(const std::string& from, std::intptr_t, const std::string& to, const TTarget&) override {
        if (Folder.Files.count(from) == 0) return TFault(ReasonOfErrno(ENOENT));
        // Without this the Remove below would delete the only copy.
        if (from == to) return TDone();
        Remove(to);
        Folder.Files[to] = std::move(Folder.Files[from]);
        Folder.Files.erase(from);
        // The serial number follows the file to its new name, so its identity is the same before
        // and after the rename.
        Serials[to] = SerialOf(from);
        Serials.erase(from);
        // Open handles follow as well; with the old path BytesOf would make an empty entry under
        // `from`.
        for (auto& [handle, file] : Open)
            if (file->Path == from) file->Path = to;
        return TDone();
    }

    bool Remove(const std::string& path) override {
        const auto entry = Folder.Files.find(path);
        if (entry == Folder.Files.end()) return false;
        // A file still open keeps its bytes without a name.
        for (auto& [handle, file] : Open)
            if (file->Path == path) {
                // Each TFile open under this name gets its own copy. Clearing the path then sends
                // BytesOf to that copy instead of making the removed entry again.
                file->Bytes = entry->second;
                file->Path.clear();
            }
        Folder.Files.erase(entry);
        Serials.erase(path);
        return true;
    }

    void SyncFolderOf(const std::string&) override {}

    // The files here have no folders: every folder is there.
    TResult<TMadeFolder> MakeFolder(const std::string&) override { return TMadeFolder::There; }

    TDone OpenLock(const std::string&, std::intptr_t& lock) override {
        // 0 differs from NoFileHandle and from the handles of files, which start at 1.
        lock = 0;
        return TDone();
    }
    TResult<bool> TryLock(std::intptr_t, std::chrono::milliseconds) override { return true; }
    void Unlock(std::intptr_t) override {}

private:
    struct TFile {
        std::uint64_t Serial = 0;
        std::string Path;                // empty while it has no name
        std::vector<unsigned char> Bytes;  // while it has no name
        bool Temporary = false;          // created unnamed and not named yet
    };

    static TFileIdentity IdentityOfSerial(std::uint64_t serial) { return {0, static_cast<std::int64_t>(serial)}; }

    // The serial number of the entry `path`, which the caller may have put there.
    std::uint64_t SerialOf(const std::string& path) {
        // An entry the caller put straight into Files gets its number on the first look and keeps
        // it until it is removed or replaced. NextSerial moves on only when the number was used.
        const auto [serial, added] = Serials.try_emplace(path, NextSerial);
        if (added) ++NextSerial;
        return serial->second;
    }

    std::shared_ptr<TFile> Named(const std::string& path) {
        auto file = std::make_shared<TFile>();
        file->Serial = SerialOf(path);
        file->Path = path;
        return file;
    }

    std::intptr_t Opened(std::shared_ptr<TFile> file) {
        Open.emplace(NextHandle, std::move(file));
        return NextHandle++;
    }

    // A file whose Path is set must have its entry in Files, since the lookup would otherwise add
    // an empty one.
    std::vector<unsigned char>& BytesOf(TFile& file) { return file.Path.empty() ? file.Bytes : Folder.Files[file.Path]; }

    TMemoryFolder& Folder;
    std::map<std::intptr_t, std::shared_ptr<TFile>> Open;  // by handle
    std::map<std::string, std::uint64_t> Serials;          // of the entries of Files
    std::intptr_t NextHandle = 1;
    std::uint64_t NextSerial = 1;
};

// Owns the host that UseFileSystem was given, which holds a bare pointer to it.
std::unique_ptr<TMemoryHost> InUse;

}  // namespace

void UseMemoryHost(TMemoryFolder* folder) {
    // The system's host is chosen first, so the pointer never leads to a destroyed host. An output
    // file remembers the host it was created on, so those of the earlier memory host must be
    // closed before this call.
    UseFileSystem(nullptr);
    InUse.reset();
    if (folder == nullptr) return;
    InUse = std::make_unique<TMemoryHost>(*folder);
    UseFileSystem(InUse.get());
}

}  // namespace host
