/*
 * Shared helpers for the tests: temporary folders that clean up after themselves, UTF-8 path and
 * file access, a recorder for conversion reports, and small generated recordings. Others set up
 * conditions that are hard to get otherwise, such as a folder held by another thread or a step run
 * without root's rights. TFolderHeld shares its flags between its thread and the test under one
 * mutex and one condition variable, and its constructor returns only once the thread has tried to
 * take the folder.
 */
#include "TestKit.h"

#include "ReferenceConversion.h"
#include "host/Host.h"

#include <algorithm>
#include <clocale>
#include <atomic>
#include <fstream>
#include <random>

#ifdef _WIN32
#include "host/WindowsApi.h"
#else
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testkit {

// The counter separates folders made within one process, the random number those of test processes
// running side by side.
TTempDir::TTempDir() {
    static std::atomic<int> counter{0};
    std::random_device random;
    Path = std::filesystem::temp_directory_path() /
           ("his2dbf-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(Path);
}

// Tests may have taken permissions away, so they are given back before removal, the folder's own
// first so that it can be listed. Each entry is handled before increment descends into it, which
// lets closed subfolders be entered. Errors are ignored, as a destructor must not throw.
TTempDir::~TTempDir() {
    std::error_code ignored;
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    // Windows does not remove a read-only file.
    for (auto entry = std::filesystem::recursive_directory_iterator(Path, ignored);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored))
        std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(Path, ignored);
}

// Sorted because directory iteration has no specified order; subfolders are named but not entered.
std::vector<std::string> TTempDir::EntriesOf(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(Utf8Of(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Going through u8string makes the path read the bytes as UTF-8, where a plain string would be
// taken in the system's code page on Windows.
std::filesystem::path PathOf(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

bool MakeSymlink(const std::string& target, const std::string& link) {
#ifdef _WIN32
    // Needs the privilege or developer mode; Wine answers yes and makes none.
    const std::wstring name = PathOf(link).wstring();
    CreateSymbolicLinkW(name.c_str(), PathOf(target).wstring().c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // Looks at what now exists under the name instead of trusting the call's result.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    // Throws on failure, so false is returned only on Windows.
    std::filesystem::create_symlink(PathOf(target), PathOf(link));
    return true;
#endif
}

// A file that cannot be opened reads as empty, just like one without content.
std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream file(PathOf(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The callbacks hold a pointer to this recorder, so it must outlive the report and stay where it
// is. Messages go into both lists, causes only into Causes, so their order relative to the events
// is not kept.
conversion::TConversionReport TRecordedReport::Operations() {
    conversion::TConversionReport report;
    report.ShowGauge = [this](bool visible) { Events.push_back(visible ? "show" : "hide"); };
    report.SetPercent = [this](int percent) { Events.push_back(std::to_string(percent)); };
    report.ShowCause = [this](const std::string& cause) { Causes.push_back(cause); };
    report.ShowMessage = [this](const std::string& text) {
        Events.push_back("message: " + text);
        Messages.push_back(text);
    };
    report.ShowWaiting = [this](const std::string& text) { Events.push_back(text.empty() ? "waited" : "waiting: " + text); };
    return report;
}

TNoUnnamedFiles::TNoUnnamedFiles() { host::AllowUnnamedFiles(false); }
// Sets true rather than the earlier value, so two of these should not overlap.
TNoUnnamedFiles::~TNoUnnamedFiles() { host::AllowUnnamedFiles(true); }

TFolderHeld::TFolderHeld(const std::string& folder, std::chrono::seconds longest) {
    Holder = std::thread([this, folder, longest] {
        host::TTemporaryFiles table;
        std::unique_lock<std::mutex> lock(Guard);
        // Counts as held only if the file was created and has a name.
        IsHeld = table.Create(folder) && !table.IsUnnamed();
        // Set even when creation failed, or the constructor would wait for good.
        Started = true;
        Changed.notify_all();
        // The wait lets go of Guard, which allows the constructor and Release to proceed. It
        // yields false only if the time ran out with Released still unset.
        TimedOut = !Changed.wait_for(lock, longest, [this] { return Released; });
        // On this thread: on Windows the lock belongs to the thread that took it.
        table.Discard();
    });
    std::unique_lock<std::mutex> lock(Guard);
    Changed.wait(lock, [this] { return Started; });
}

// Released first, as join would otherwise last until the time limit; the thread uses members and
// must end before they go.
TFolderHeld::~TFolderHeld() {
    Release();
    Holder.join();
}

void TFolderHeld::Release() {
    std::lock_guard<std::mutex> lock(Guard);
    Released = true;
    Changed.notify_all();
}

// After a timeout the thread keeps Guard while discarding its file, so a true answer means that
// the file was already dealt with.
bool TFolderHeld::RanOut() {
    std::lock_guard<std::mutex> lock(Guard);
    return TimedOut;
}

bool HasLocale(const char* name) {
#ifdef _WIN32
    (void)name;
    return true;
#else
    // Copied, because a later setlocale call may overwrite the text returned.
    const std::string saved = std::setlocale(LC_MESSAGES, nullptr);
    const bool made = std::setlocale(LC_MESSAGES, name) != nullptr;
    std::setlocale(LC_MESSAGES, saved.c_str());
    return made;
#endif
}

std::vector<unsigned char> OldTable() {
    return tools::ReferenceConversion(tools::BuildHisBytes(SmallHis(1, 1, 7))).Bytes;
}

tools::TGeneratedHis SmallHis(int channels, std::uint32_t samples, std::uint32_t seed) {
    tools::TGeneratedHis his;
    his.SampleCount = samples;
    std::mt19937 random(seed);
    for (int i = 0; i < channels; ++i) {
        tools::TGeneratedChannel channel;
        // Cast to int before subtracting, since unsigned arithmetic would wrap below zero. Draws
        // of 250 and 1999 give Low = 50 - 100 = -50 and High = -50 + 1 + 999 = 950; High is above
        // Low for any draw.
        channel.Low = static_cast<float>(static_cast<int>(random() % 200) - 100);
        channel.High = channel.Low + static_cast<float>(1 + random() % 1000);
        // Gives each channel its own signal; seeds of neighbouring recordings stay apart up to 100
        // channels.
        channel.Samples = tools::GenerateSignal("random", samples, seed * 100 + static_cast<std::uint32_t>(i));
        his.Channels.push_back(channel);
    }
    return his;
}

#ifndef _WIN32
// Without root the step runs right here. As root it runs in a forked child, so only its text comes
// back and changes it makes to memory are lost.
bool RunAsOrdinaryUser(const std::function<std::string()>& step, std::string& result) {
    if (::geteuid() != 0) {
        result = step();
        return true;
    }
    int channel[2];
    if (::pipe(channel) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(channel[0]);
        // Groups go before the user id, because after setuid the process may no longer change
        // them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        const std::string out = step();
        ::_exit(::write(channel[1], out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 98);
    }
    ::close(channel[1]);
    // Read to the end before waiting: a child whose text overfills the pipe would block in write
    // while the parent waited for it.
    result.clear();
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // False if the child could not drop its rights, could not write all its text or was killed by
    // a signal.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

}  // namespace testkit
