/*
 * Gives fuzz targets a private folder on disk, plain file access, a decoder for history-file
 * headers and one that turns input bytes into table shapes. Two things last for the whole process:
 * the folder, made on first use, and the descriptor that reports go to. A failure to create or
 * write a file ends in Broken, as a failed check does, so callers test no results. The start time
 * read from a header feeds the large-table test, and ReadShape counts its time bounds from the
 * start it is given.
 */
#include "FuzzKit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fuzz {
namespace {

int ReportFd = 2;

void RemoveScratch() {
    // The error code overload keeps a failed removal from throwing while the process exits.
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
}

}  // namespace

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/his2dbf-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) Broken("cannot create a scratch folder from " + pattern);
        // Links are resolved here because the temporary folder may itself be reached through one.
        return std::filesystem::canonical(pattern).string();
    }();
    // Registered after the string is built, so at exit the handler runs before the string is
    // destroyed and can still use it.
    static const bool removedAtExit = std::atexit(RemoveScratch) == 0;
    (void)removedAtExit;
    return folder;
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) Broken("cannot create " + path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write may take only part of the bytes, hence the loop; a result of 0 counts as
        // failure, or it could repeat forever.
        if (put <= 0) Broken("cannot write " + path);
        done += static_cast<std::size_t>(put);
    }
    ::close(fd);
}

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened reads as empty, so callers cannot tell it from an empty one.
    if (fd < 0) return bytes;
    unsigned char buffer[1 << 14];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
    ::close(fd);
    return bytes;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets a caller compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::uint32_t Le32(const unsigned char* bytes) {
    // Each byte is widened before its shift: 0x80 << 24 would not fit a signed int.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool MakesLargeTable(const std::vector<unsigned char>& his) {
    constexpr std::uint32_t MaxRecordsWithoutChannels = 1'024;
    if (his.size() < 32 || his[0] != 0 || Le32(&his[14]) <= MaxRecordsWithoutChannels) return false;
    const std::optional<std::int64_t> start = StartSecond(his);
    if (!start) return false;
    // The last record's time in days; refused from 10000-01-01 (day 2,958,466).
    const double step = static_cast<double>(Le32(&his[10])) * (1.0 / 22'118'400.0);
    // The step is in days: 22,118,400 is 86,400 × 256, so a period field of 256 means one second.
    // The count exceeds 1,024 here, so subtracting 1 cannot wrap.
    const double last = static_cast<double>(*start) / 86'400.0 + static_cast<double>(Le32(&his[14]) - 1) * step;
    return last < 2'958'467.0;  // a day past 9999-12-31, to be sure
}

void KeepReportChannel() {
    // Takes the lowest free descriptor from 3 up, which survives the closing of 2; if that fails,
    // reports stay on 2.
    const int fd = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (fd >= 0) ReportFd = fd;
}

void Broken(const std::string& what) {
    const std::string line = "==his2dbf== " + what + "\n";
    if (::write(ReportFd, line.data(), line.size()) < 0) {
        // Nowhere left to say it: the abort still keeps the input.
    }
    // Abort skips the exit handlers, so the scratch folder stays behind.
    std::abort();
}

std::optional<std::int64_t> StartSecond(const std::vector<unsigned char>& his) {
    if (his.size() < 10) return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year(2000 + his[4]), month(his[5]), day(his[6])};
    if (!date.ok() || his[7] > 23 || his[8] > 59 || his[9] > 59) return std::nullopt;
    // Day 0 is 1899-12-30, which makes 2000-01-01 day 36,526 and its midnight second
    // 3,155,846,400.
    const auto days = (sys_days{date} - sys_days{year(1899) / December / 30}).count();
    return std::int64_t{days} * 86'400 + his[7] * 3600 + his[8] * 60 + his[9];
}

TShapeInput ReadShape(const unsigned char* b, const std::optional<std::int64_t>& start) {
    using namespace conversion;
    TShapeInput input;
    TTableShape& shape = input.Shape;
    const unsigned flags = b[0];
    // Bytes FF FF give -1, a bound one second before the start.
    const auto signed16 = [&](std::size_t at) { return static_cast<std::int16_t>(b[at] | b[at + 1] << 8); };
    const std::int64_t origin = start.value_or(0);
    shape.HasFrom = (flags & 1) != 0;
    shape.FromSecond = origin + signed16(1);
    shape.HasTo = (flags & 2) != 0;
    shape.ToSecond = origin + signed16(3);
    if ((flags & 64) != 0)
        for (int n = 1; n <= 12; ++n)
            if ((b[5] | b[6] << 8) & (1 << (n - 1))) shape.Channels.push_back(n);
    static const std::int64_t Long[] = {240,  300,   360,   600,   900,   1200,  1800,  3600, 5400,
                                        7200, 10800, 14400, 21600, 28800, 43200, 86399, 86400};
    const unsigned every = b[7];
    // 200 picks 240 s; the 17 entries repeat, so 217 picks 240 s again and 255 picks 900 s.
    shape.EverySeconds = every == 0 ? 0 : every < 200 ? every : Long[(every - 200) % std::size(Long)];
    if (shape.EverySeconds > 0) shape.Aggregate = static_cast<TAggregate>(b[8] % 5);
    shape.SplitRows = static_cast<std::uint64_t>(b[9] | b[10] << 8);
    if ((flags & 4) != 0) {
        shape.Format = TTableFormat::Csv;
        shape.DecimalComma = (flags & 8) != 0;
        shape.Delimiter = shape.DecimalComma ? ';' : ',';
        if ((flags & 128) != 0) {
            // A tab or a printable ASCII character other than the quote.
            const int c = 32 + b[11] % 96;
            // 95 gives 127, which becomes a tab; 2 gives the quote, replaced by an exclamation
            // mark.
            shape.Delimiter = c == 127 ? '\t' : c == '"' ? '!' : static_cast<char>(c);
        }
    }
    shape.IsoTime = (flags & 16) != 0;
    if ((flags & 32) != 0) shape.Names = TFieldNames::Portable;
    input.Room = std::uint64_t{b[12]} * 32;
    input.StopAt = b[13];
    return input;
}

}  // namespace fuzz
