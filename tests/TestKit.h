// Shared fixtures: temporary folders, file bytes and a report that records
// what the conversion told its user.
#pragma once

#include "CauseOf.h"
#include "Conversion.h"
#include "HisGenerator.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace testkit {

// Paths in the tests are UTF-8, as the converter takes them; these turn
// them into filesystem paths and back alike on every system.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed afterwards.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string File(const std::string& name) const { return Utf8Of(Path / PathOf(name)); }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const { return EntriesOf(Path); }
    // The same of any folder.
    static std::vector<std::string> EntriesOf(const std::filesystem::path& folder);

    std::filesystem::path Path;
};

// Makes `link` a symbolic link to `target`. False only where the system does
// not let the test make one (Windows without the right to); elsewhere a
// failure throws.
bool MakeSymlink(const std::string& target, const std::string& link);

std::vector<unsigned char> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// Records the reporting operations as "show", "hide", a percentage,
// "message: " and the text, or "waiting: " and the text and "waited"; the
// causes apart.
struct TRecordedReport {
    std::vector<std::string> Events;
    std::vector<std::string> Messages;
    std::vector<std::string> Causes;
    conversion::TConversionReport Operations();
};

// While it lives, temporary tables are "Buffer.dump" as on a file system
// without unnamed files.
class TNoUnnamedFiles {
public:
    TNoUnnamedFiles();
    ~TNoUnnamedFiles();
    TNoUnnamedFiles(const TNoUnnamedFiles&) = delete;
    TNoUnnamedFiles& operator=(const TNoUnnamedFiles&) = delete;
};

// Another run writing into `folder` (as FolderOf gives it), on a thread of
// its own: its "Buffer.dump", made the named way (TNoUnnamedFiles must be
// in force), holds the folder until Release() or, at the latest, until
// `longest` has passed, so that a test whose run does not give up waiting
// fails instead of hanging.
class TFolderHeld {
public:
    explicit TFolderHeld(const std::string& folder, std::chrono::seconds longest = std::chrono::seconds(60));
    ~TFolderHeld();  // releases it
    TFolderHeld(const TFolderHeld&) = delete;
    TFolderHeld& operator=(const TFolderHeld&) = delete;

    bool Held() const { return IsHeld; }
    // Lets the other run end: its "Buffer.dump" goes and the folder is free.
    void Release();
    // True once `longest` passed without a Release().
    bool RanOut();

private:
    std::mutex Guard;
    std::condition_variable Changed;
    bool Started = false;
    bool IsHeld = false;
    bool Released = false;
    bool TimedOut = false;
    std::thread Holder;
};

// True when the system can speak in the locale `name` ("zh_TW.UTF-8"): the
// locale is made (POSIX; scripts/install-deps makes the tests' ones). On
// Windows the catalogues are in the program: always true.
bool HasLocale(const char* name);

// A generated history file with `channels` channels of `samples` readings.
tools::TGeneratedHis SmallHis(int channels, std::uint32_t samples, std::uint32_t seed = 1);

// The bytes of a table that an earlier conversion left: what a run may
// replace (unlike a recording or a letter that bears a table's name).
std::vector<unsigned char> OldTable();

#ifndef _WIN32
// What `step` returns when run in a child process as the ordinary user
// "nobody", who meets the permission bits the superuser passes; run here
// when this process is no superuser. False when the child cannot give up
// the superuser's rights.
bool RunAsOrdinaryUser(const std::function<std::string()>& step, std::string& result);

// While it lives, writes beyond `bytes` into any file fail with EFBIG (the
// signal that would otherwise end the process is ignored meanwhile).
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, OldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit Saved{};
    void (*OldHandler)(int) = nullptr;
};
#endif

}  // namespace testkit
