// his2dbf_bench: how fast and in how much memory the conversions run, next
// to what the disk allows.
//
//   his2dbf_bench [--runs N] [--folder DIR] [--only ratio|plain|speed|memory|scaling|shaped|view|workbook|merge]...
//
// Generates history files with the project's generator in DIR (default: a
// fresh folder under the current one, removed afterwards; a folder in
// /dev/shm too, where there is one) and prints, from one run, on this
// machine:
//   - the conversion of 12 channels x 2,000,000 samples, smooth signals and
//     random readings: wall time, records/s, MB/s of table;
//   - the physical limit: the same number of bytes written into the same
//     folder in 1 MiB writes, with the conversion's flush policy (through
//     the host's output file, written back as it grows, forced to disk at
//     the end, renamed, the folder forced), and the ratio;
//   - the plain per-value formatted-print path (every sample block in
//     memory, one fprintf "%12.4f" per value through a buffered stdio
//     stream) and the speed-up over it;
//   - the same conversion on the disk and in a memory file system, smooth
//     and random: the shortest wall time, user and system time of the runs
//     and the median wall time (scripts/bench --cores 2 runs the benchmark
//     on two processors);
//   - the peak resident memory of a conversion of a 12-channel history file
//     of over 150 MB, measured in a child process;
//   - the time per record at 100,000, 1,000,000 and 4,000,000 samples, and
//     the disk's limit per record at each;
//   - shaped tables of 12 x 2,000,000 (CSV text of every record, and one
//     record per minute with --every 1min): wall time next to the limit
//     and peak memory. The limit of CSV text is that of its own bytes; a
//     table of one record per minute is small, and its limit is that of the
//     plain table of the same recording: it must stream the recording as
//     fast as the disk takes the whole table;
//   - what his2dbf --info works out (the history file read, the record
//     times and every channel's statistics, the texts it shows of them; not
//     their printing) and --chart of the 12 x 2,000,000 file next to its
//     conversion, and their peak resident memory in a child process;
//   - the conversion of 12 x 1,048,575 random readings into a workbook
//     (--format xlsx) next to a reference writer's 28.4 s on this kind of
//     machine and to the conversion into CSV text, both into the same
//     folder (a memory one where there is one); the same workbook composed
//     as the conversion composes it into a sink that keeps nothing, on all
//     cores and on two composing threads; and the conversion's peak
//     resident memory in a child process;
//   - one table joined from 100 files of 12 x 200,000 samples, and from 2
//     files of 12 x 10,000,000, next to the plain conversion of one file of
//     the same 20,000,000 records, both into the memory folder where there
//     is one: records per second within 10 %, and the peak resident memory
//     of the join in a child process.
// Every timing is repeated; the conversion and its limit take turns, and the
// ratios are of the medians. POSIX only.
#include "RunPlan.h"
#include "Conversion.h"
#include "DateTime.h"
#include "DbfTable.h"
#include "HisGenerator.h"
#include "MergedConversion.h"
#include "RecordTimes.h"
#include "RecordingFacts.h"
#include "RowComposer.h"
#include "TableConversion.h"
#include "RowPlan.h"
#include "TableLayout.h"
#include "TableWorkbooks.h"
#include "TableShape.h"
#include "Workbook.h"
#include "host/Host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int Channels = 12;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time of this process so far, every thread's: in the program
// itself and in the system on its behalf.
struct TProcessorTime {
    double User = 0;
    double System = 0;
};
TProcessorTime ProcessorTime() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

struct TTimes {
    std::vector<double> Seconds;
    double Best() const { return *std::min_element(Seconds.begin(), Seconds.end()); }
    double Median() const {
        std::vector<double> sorted = Seconds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// 12 channels in the shapes of a plant's recorder (temperature, pressure, a
// 4-20 mA loop, a tank level), or random readings over the whole raw range.
tools::TGeneratedHis BenchHis(std::uint32_t samples, bool random) {
    static const char* const Smooth[] = {"temperature", "pressure", "loop", "level"};
    tools::TGeneratedHis his;
    his.SampleCount = samples;
    for (int i = 0; i < Channels; ++i)
        his.Channels.push_back({-10.0f * static_cast<float>(i), 100.0f + 50.0f * static_cast<float>(i),
                                tools::GenerateSignal(random ? "random" : Smooth[i % 4], samples,
                                                      static_cast<std::uint32_t>(i + 1))});
    return his;
}

// Removes a table from an earlier run and lets the file system finish with
// it (on a disk mounted with discard, freeing a large file costs time at the
// next journal commit, which would otherwise land in the next timed fsync).
void RemoveAndSettle(const std::string& path) {
    fs::remove(path);
    ::sync();
}

void Require(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "his2dbf_bench: %s\n", what.c_str());
    std::exit(1);
}

struct TConversionRun {
    conversion::TConversionOutcome Outcome;
    int PercentCalls = 0;
};

// The plain conversion, or the shaped one when `shape` is given.
TConversionRun Convert(const std::string& history, const std::string& table,
                       const conversion::TTableShape* shape = nullptr) {
    TConversionRun run;
    conversion::TConversionReport report;
    report.ShowGauge = [](bool) {};
    report.SetPercent = [&run](int) { ++run.PercentCalls; };
    report.ShowMessage = [](const std::string&) {};
    run.Outcome = shape != nullptr ? conversion::RunConversion(history, table, *shape, report)
                                   : conversion::RunConversion(history, table, report);
    return run;
}

double TimedConversion(const std::string& history, const std::string& table, int* percentCalls = nullptr,
                       TProcessorTime* used = nullptr) {
    RemoveAndSettle(table);
    const double begin = Now();
    const TProcessorTime processorBegin = ProcessorTime();
    const TConversionRun run = Convert(history, table);
    const double seconds = Now() - begin;
    if (used != nullptr) {
        const TProcessorTime end = ProcessorTime();
        *used = {end.User - processorBegin.User, end.System - processorBegin.System};
    }
    Require(run.Outcome == conversion::TConversionOutcome::Converted, "the conversion of " + history + " failed");
    if (percentCalls != nullptr) *percentCalls = run.PercentCalls;
    return seconds;
}

// The physical limit: `bytes` written as the conversion writes its table,
// into "Buffer.dump" in the same folder through the host's output file
// (written back as it grows), forced onto the disk at the end, renamed into
// place and the folder forced.
double TimedLimit(const std::string& folder, const std::string& table, std::uint64_t bytes) {
    static const std::vector<char> block(std::size_t{1} << 20, ' ');
    RemoveAndSettle(table);
    const double begin = Now();
    host::TOutputFile file;
    const std::string temporary = folder + conversion::TemporaryFileName;
    Require(static_cast<bool>(file.CreateReplacing(temporary)), "cannot create " + temporary);
    for (std::uint64_t left = bytes; left > 0;) {
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        Require(static_cast<bool>(file.Write(block.data(), part)), "cannot write " + temporary);
        left -= part;
    }
    Require(file.Sync() && file.Close(), "cannot finish " + temporary);
    // The rename, on the disk once the folder is.
    Require(::rename(temporary.c_str(), table.c_str()) == 0, "cannot rename " + temporary);
    const std::string tableFolder = host::FolderOf(table);
    const int folderFd = ::open(tableFolder.empty() ? "." : tableFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Require(folderFd >= 0 && ::fsync(folderFd) == 0 && ::close(folderFd) == 0, "cannot sync " + tableFolder);
    return Now() - begin;
}

std::uint32_t Get(const unsigned char* b, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | b[i];
    return value;
}

// The straightforward reading of the conversion: all sample blocks in
// memory; record by record through a buffered stdio stream the status byte,
// the time text and, per value, a "%12.4f" print of which the first 12
// characters are written; then the temporary file copied onto the table
// and removed. The copy is forced onto the disk as the conversion forces
// its table, so that both end with the table on the disk.
double TimedPlainConversion(const std::string& history, const std::string& folder, const std::string& table) {
    RemoveAndSettle(table);
    const double begin = Now();
    std::FILE* in = std::fopen(history.c_str(), "rb");
    Require(in != nullptr, "cannot open " + history);
    unsigned char header[32];
    Require(std::fread(header, 1, 32, in) == 32, "cannot read " + history);
    const int n = header[0];
    const std::uint32_t offset = Get(header + 2, 2), interval = Get(header + 10, 4), c = Get(header + 14, 4);
    const std::uint64_t p = (c % 256 == 0) ? c : (c / 256 + 1) * std::uint64_t{256};
    std::vector<long double> low(static_cast<std::size_t>(n)), high(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        unsigned char entry[28];
        Require(std::fread(entry, 1, 28, in) == 28, "cannot read " + history);
        float h, l;
        std::memcpy(&h, entry + 16, 4);
        std::memcpy(&l, entry + 20, 4);
        high[static_cast<std::size_t>(i)] = h;
        low[static_cast<std::size_t>(i)] = l;
    }
    std::vector<std::vector<std::uint16_t>> blocks(static_cast<std::size_t>(n), std::vector<std::uint16_t>(p));
    std::fseek(in, static_cast<long>(offset), SEEK_SET);
    for (auto& block : blocks) Require(std::fread(block.data(), 2, p, in) >= c, "cannot read " + history);
    std::fclose(in);

    const double start = conversion::EncodeDate(2000 + header[4], header[5], header[6]) +
                         conversion::EncodeTime(header[7], header[8], header[9], 0);
    const double step = static_cast<double>(interval) * (1.0 / 22'118'400.0);
    const std::string temporary = folder + conversion::TemporaryFileName;
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    Require(out != nullptr, "cannot create " + temporary);
    const std::vector<unsigned char> head = conversion::DbfTableHead(n, c);
    std::fwrite(head.data(), 1, head.size(), out);
    char timeText[64];
    std::memset(timeText, ' ', sizeof timeText);
    for (std::uint32_t k = 0; k < c; ++k) {
        std::fputc(0x20, out);
        const auto ms = static_cast<long long>(std::nearbyint((start + static_cast<double>(k) * step) * 86400000.0));
        const long long msOfDay = ms % 86'400'000;
        const std::chrono::year_month_day date{std::chrono::sys_days{} + std::chrono::days(ms / 86'400'000 - 25'569)};
        std::snprintf(timeText, sizeof timeText, "%04d/%02u/%02u %02lld:%02lld:%02lld", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), msOfDay / 3'600'000,
                      msOfDay / 60'000 % 60, msOfDay / 1000 % 60);
        timeText[19] = ' ';
        std::fwrite(timeText, 1, 24, out);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const long double raw = blocks[i][k];
            char text[64];
            std::snprintf(text, sizeof text, "%12.4f",
                          static_cast<double>(low[i] + (raw * (1.0L / 65535.0L)) * (high[i] - low[i])));
            std::fwrite(text, 1, 12, out);
        }
    }
    std::fputc(0x1A, out);
    Require(std::fflush(out) == 0 && std::fclose(out) == 0, "cannot write " + temporary);
    fs::copy_file(temporary, table, fs::copy_options::overwrite_existing);
    const int copy = ::open(table.c_str(), O_WRONLY);
    Require(copy >= 0 && ::fsync(copy) == 0 && ::close(copy) == 0, "cannot finish " + table);
    fs::remove(temporary);
    return Now() - begin;
}

bool SameBytes(const std::string& a, const std::string& b);

// The plain path into `folder`, next to the conversion's `table` there.
struct TPlainRun {
    double Seconds;
    bool SameBytes;
};
TPlainRun PlainNextTo(const std::string& history, const std::string& folder, const std::string& table) {
    const std::string plainTable = folder + "plain.dbf";
    const double seconds = TimedPlainConversion(history, folder, plainTable);
    const TPlainRun run{seconds, SameBytes(plainTable, table)};
    fs::remove(plainTable);
    return run;
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    std::vector<char> x(std::size_t{1} << 20), y(std::size_t{1} << 20);
    for (;;) {
        first.read(x.data(), static_cast<std::streamsize>(x.size()));
        second.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (first.gcount() != second.gcount()) return false;
        if (std::memcmp(x.data(), y.data(), static_cast<std::size_t>(first.gcount())) != 0) return false;
        if (first.gcount() == 0) return true;
    }
}

// Peak resident memory in KiB of a run of this program in a fresh process.
// `how`: "--convert", or "--convert-csv" / "--convert-every" /
// "--convert-xlsx" for a shaped table, "--info" or "--chart" (into `table`)
// for what those of his2dbf do, "--merge" for the join of `history`0.HIS,
// `history`1.HIS ... into `table`.
long ChildPeakResidentKiB(const std::string& self, const std::string& history, const std::string& table,
                          const std::string& how = "--convert") {
    const pid_t child = ::fork();
    Require(child >= 0, "cannot start a child process");
    if (child == 0) {
        ::execl(self.c_str(), self.c_str(), how.c_str(), history.c_str(), table.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    Require(::wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0,
            "the child's " + how + " failed");
    return usage.ru_maxrss;
}

// What his2dbf --info works out before it prints: the history file read,
// the facts of its readings gathered and every figure turned into the text
// it shows. The texts go into `out`, one a line, so that none of it is
// work for nothing; the lines' labels and columns are left to --info.
bool Info(const std::string& history, const std::string& out) {
    using namespace conversion;
    const auto read = ReadHisFile(history);
    if (!read) return false;
    const THisData& data = *read;
    const THisHeader& header = data.Header;
    const auto gathered = GatherRecordingFacts(data, WholeRecording(data));
    if (!gathered) return false;
    std::string text = StartShown(StartText(header)) + "\n" + IntervalShown(header) + "\n" +
                       SamplesShown(header.SampleCount, TDigits::Plain) + "\n";
    for (int i = 0; i < data.ChannelCount(); ++i) {
        const THisChannel& channel = data.Channels[static_cast<std::size_t>(i)];
        text += LimitShown(channel.Low) + " " + LimitShown(channel.High) + "\n";
    }
    text += TableSizeShown(header, TDigits::Plain) + "\n";
    if (const auto& times = gathered->Times)
        text += times->FirstRecord + "\n" + times->LastRecord + "\n" + DurationShown(times->DurationTicks) + "\n";
    for (const TChannelStatistics& channel : gathered->Channels)
        text += ValueShown(channel.Minimum) + " " + ValueShown(channel.Maximum) + " " + ValueShown(channel.Mean) +
                " " + std::to_string(channel.AtFloor) + " " + std::to_string(channel.AtCeiling) + " " +
                std::to_string(channel.Empty) + "\n";
    std::FILE* file = std::fopen(out.c_str(), "w");
    Require(file != nullptr, "cannot create " + out);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// What his2dbf -q --chart CHART IN.HIS does.
bool Chart(const std::string& history, const std::string& chart) {
    conversion::TRunRequest request;
    request.Histories = {history};
    request.Chart = chart;
    const auto plan = conversion::PlanRun(request);
    return plan && conversion::Run(*plan, {}).AllWritten();
}

double Timed(bool (*run)(const std::string&, const std::string&), const std::string& history,
             const std::string& target) {
    const double begin = Now();
    Require(run(history, target), "the run on " + history + " failed");
    return Now() - begin;
}

std::string Pass(bool ok) { return ok ? "pass" : "FAIL"; }

// The shaped tables measured: "csv" (every record as CSV text) and "every"
// (one record per minute, the mean).
conversion::TTableShape BenchShape(const std::string& kind) {
    conversion::TTableShape shape;
    if (kind == "csv") {
        shape.Format = conversion::TTableFormat::Csv;
    } else if (kind == "xlsx") {
        shape.Format = conversion::TTableFormat::Xlsx;
    } else {
        shape.EverySeconds = 60;
    }
    return shape;
}

bool ConvertRecording(const std::string& history, const std::string& table, const std::string& kind) {
    const conversion::TTableShape shape = BenchShape(kind);
    return Convert(history, table, &shape).Outcome == conversion::TConversionOutcome::Converted;
}

double TimedShape(const std::string& history, const std::string& table, const std::string& kind) {
    RemoveAndSettle(table);
    const double begin = Now();
    Require(ConvertRecording(history, table, kind), "the " + kind + " conversion of " + history + " failed");
    return Now() - begin;
}

// Shaped tables of 12 x 2,000,000, smooth and random, next to their limit;
// then the peak memory of each in a child process. True when all targets
// are met.
bool ShapeFigures(const std::string& self, const std::string& folder, const std::string& history, int runs) {
    const std::string table = folder + "shaped.out";
    const std::string limitTable = folder + "limit.dbf";
    bool all = true;
    std::printf("\n%-30s %9s %17s %17s %6s %7s %11s\n", "shaped, 12 channels x 2,000,000", "table MB", "conversion s",
                "limit s", "ratio", "Mrec/s", "target");
    for (const bool random : {false, true}) {
        Require(tools::WriteHisFile(history, BenchHis(2'000'000, random)), "cannot write " + history);
        for (const std::string kind : {"csv", "every"}) {
            TimedShape(history, table, kind);  // brings the history file into the page cache
            const std::uint64_t bytes = fs::file_size(table);
            const std::uint64_t limitBytes = kind == "csv" ? bytes : conversion::DbfTableSize(Channels, 2'000'000);
            TTimes times, limits;
            for (int r = 0; r < runs; ++r) {
                times.Seconds.push_back(TimedShape(history, table, kind));
                limits.Seconds.push_back(TimedLimit(folder, limitTable, limitBytes));
            }
            const double ratio = times.Median() / limits.Median();
            const double target = random ? 3.0 : 1.3;
            all = all && ratio <= target;
            const std::string what = std::string(kind == "csv" ? "--format csv" : "--every 1min") +
                                     (random ? ", random" : ", smooth");
            std::printf("%-30s %9.1f %7.3f (%6.3f) %7.3f (%6.3f) %6.2f %7.2f %5s %.1f %s\n", what.c_str(),
                        static_cast<double>(bytes) / 1e6, times.Median(), times.Best(), limits.Median(),
                        limits.Best(), ratio, 2.0 / times.Median(), "<=", target, Pass(ratio <= target).c_str());
            fs::remove(table);
            fs::remove(limitTable);
        }
    }
    constexpr std::uint32_t LargeSamples = 6'300'000;
    Require(tools::WriteHisFile(history, BenchHis(LargeSamples, true)), "cannot write " + history);
    for (const std::string kind : {"csv", "every"}) {
        RemoveAndSettle(table);
        const double peakMiB =
            static_cast<double>(ChildPeakResidentKiB(self, history, table, "--convert-" + kind)) / 1024.0;
        all = all && peakMiB <= 32;
        std::printf("  peak resident memory, %s of 12 x %u random readings: %.1f MiB (target <= 32: %s)\n",
                    kind == "csv" ? "--format csv" : "--every 1min", LargeSamples, peakMiB, Pass(peakMiB <= 32).c_str());
        fs::remove(table);
    }
    return all;
}

class TNullSink final : public conversion::TByteSink {
public:
    bool Write(const void*, std::size_t count) override {
        Bytes += count;
        return true;
    }
    std::uint64_t Bytes = 0;
};

// `history` as his2dbf --format xlsx composes its workbook, into a sink
// that keeps nothing, composed by `threads` threads; its bytes.
std::uint64_t WorkbookToNothing(const std::string& history, unsigned threads) {
    auto read = conversion::ReadHisFile(history);
    Require(static_cast<bool>(read), "cannot read " + history);
    const conversion::THisData& data = *read;
    conversion::TTableShape shape;
    shape.Format = conversion::TTableFormat::Xlsx;
    const conversion::TRecordTimes times(conversion::StartTime(data.Header), conversion::SampleStep(data.Header),
                                         data.SampleCount());
    const conversion::TRowPlan plan(times, shape);
    const conversion::TTableLayout table(shape, *conversion::KeptChannels(data.ChannelCount(), shape));
    const conversion::TRowComposer composer(data, plan, table, shape.Aggregate);
    const conversion::TTableWorkbooks books(data, "bench", shape, plan, composer);
    const conversion::TWorkbook book(books.InfoOf(0, plan.RowCount()), books.Columns(), plan.RowCount());
    TNullSink sink;
    Require(conversion::WriteWorkbook(sink, book, composer.SheetSources(0), threads) == conversion::TCrewOutcome::Written,
            "the workbook of " + history + " failed");
    return sink.Bytes;
}

// The workbook of 12 x 1,048,575 random readings converted on all cores,
// next to the reference writer and to the CSV text of the same records;
// the same workbook into nothing on all cores and on two composing
// threads; then the conversion's peak memory. True when the targets are
// met (the time has its target only on 15 cores or more).
bool WorkbookFigures(const std::string& self, const std::string& folder, const std::string& memoryFolder,
                     const std::string& history, int runs) {
    constexpr std::uint32_t Records = 1'048'575;
    constexpr double ReferenceSeconds = 28.4;
    Require(tools::WriteHisFile(history, BenchHis(Records, true)), "cannot write " + history);
    const std::string into = memoryFolder.empty() ? folder : memoryFolder;
    const std::string csv = into + "workbook.csv", xlsx = into + "workbook.xlsx";
    TimedShape(history, csv, "csv");  // brings the history file into the page cache
    TTimes csvTimes, xlsxTimes;
    for (int r = 0; r < runs; ++r) {
        csvTimes.Seconds.push_back(TimedShape(history, csv, "csv"));
        xlsxTimes.Seconds.push_back(TimedShape(history, xlsx, "xlsx"));
    }
    const double csvMB = static_cast<double>(fs::file_size(csv)) / 1e6;
    const double xlsxMB = static_cast<double>(fs::file_size(xlsx)) / 1e6;
    fs::remove(csv);
    fs::remove(xlsx);

    // The processors this process may run on (scripts/bench --cores N).
    cpu_set_t allowed;
    const unsigned cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                               ? static_cast<unsigned>(CPU_COUNT(&allowed))
                               : std::thread::hardware_concurrency();
    // Deflating keeps a thread busy, writing hardly: a thread composes on
    // every processor, the writer's too.
    const unsigned allCores = std::max(1u, cores);
    bool all = true;
    std::printf("\n%-40s %9s %17s %12s %8s  %s\n", "workbook, 12 x 1,048,575 random readings", "xlsx MB", "s",
                "reference", "CSV", "target");
    {
        const double faster = ReferenceSeconds / xlsxTimes.Median();
        const double ofCsv = xlsxTimes.Median() / csvTimes.Median();
        std::printf("%-40s %9.1f %7.3f (%6.3f) %8.1f x %6.2f x", "  --format xlsx, all cores", xlsxMB,
                    xlsxTimes.Median(), xlsxTimes.Best(), faster, ofCsv);
        // The targets are for a machine of 15 cores or more, as the
        // reference's figure is; on fewer the figures are only shown.
        if (cores >= 15) {
            const bool met = xlsxTimes.Median() <= ReferenceSeconds / 10 && ofCsv <= 3;
            all = all && met;
            std::printf("  <= %.2f s, <= 3 x CSV: %s", ReferenceSeconds / 10, Pass(met).c_str());
        }
        std::printf("\n");
    }
    std::vector<unsigned> crews{allCores};
    if (allCores != 2) crews.push_back(2);
    for (const unsigned threads : crews) {
        TTimes times;
        std::uint64_t bytes = 0;
        for (int r = 0; r < runs; ++r) {
            const double begin = Now();
            bytes = WorkbookToNothing(history, threads);
            times.Seconds.push_back(Now() - begin);
        }
        const double faster = ReferenceSeconds / times.Median();
        const double ofCsv = times.Median() / csvTimes.Median();
        const std::string what = "  writer alone, " + std::to_string(threads) + " threads, into nothing";
        std::printf("%-40s %9.1f %7.3f (%6.3f) %8.1f x %6.2f x\n", what.c_str(), static_cast<double>(bytes) / 1e6,
                    times.Median(), times.Best(), faster, ofCsv);
    }
    std::printf("%-40s %9.1f %7.3f (%6.3f)   (the reference writer: %.1f s)\n", "  --format csv",
                csvMB, csvTimes.Median(), csvTimes.Best(), ReferenceSeconds);
    const double peakMiB = static_cast<double>(ChildPeakResidentKiB(self, history, xlsx, "--convert-xlsx")) / 1024.0;
    fs::remove(xlsx);
    all = all && peakMiB <= 64;
    std::printf("  peak resident memory of --format xlsx, all cores: %.1f MiB (target <= 64: %s)\n", peakMiB,
                Pass(peakMiB <= 64).c_str());
    return all;
}

}  // namespace

// Joins PREFIX0.HIS, PREFIX1.HIS ... into `table`.
bool JoinFiles(const std::string& prefix, const std::string& table) {
    std::vector<std::string> inputs;
    while (fs::exists(prefix + std::to_string(inputs.size()) + ".HIS"))
        inputs.push_back(prefix + std::to_string(inputs.size()) + ".HIS");
    conversion::TConversionReport report;
    report.ShowGauge = [](bool) {};
    report.SetPercent = [](int) {};
    report.ShowMessage = [](const std::string&) {};
    return conversion::RunMergedConversion(inputs, table, {}, report) == conversion::TConversionOutcome::Converted;
}

// One table from many history files, each on a day of its own, next to the
// plain conversion of one file of as many records, both written into
// `tableFolder` (a memory folder, where there is one: the disk's own pace
// would hide the difference). True when the join keeps within 10 % of its
// records per second and within 32 MiB.
bool MergeFigures(const std::string& self, const std::string& folder, const std::string& tableFolder, int runs) {
    const struct {
        const char* Name;
        int Files;
        std::uint32_t Samples;
        std::uint32_t Interval;  // 1/256 s: a file's records fit in a day
    } joins[] = {{"100 files x 200,000", 100, 200'000, 32}, {"2 files x 10,000,000", 2, 10'000'000, 1}};
    const std::string table = tableFolder + "merged.dbf";
    const std::string one = folder + "one.HIS";
    bool all = true;
    std::printf("\n%-32s %17s %17s %7s %7s %11s\n", "one table, 12 channels", "joined s", "one file s", "Mrec/s",
                "ratio", "target");
    std::printf("  the tables written in %s\n", tableFolder.c_str());
    for (const auto& join : joins) {
        std::vector<std::string> inputs;
        for (int i = 0; i < join.Files; ++i) {
            tools::TGeneratedHis his = BenchHis(join.Samples, false);
            his.SampleInterval = join.Interval;
            his.Month = 1 + i / 28, his.Day = 1 + i % 28, his.Hour = 0, his.Minute = 0;
            inputs.push_back(folder + "part" + std::to_string(i) + ".HIS");
            Require(tools::WriteHisFile(inputs.back(), his), "cannot write " + inputs.back());
        }
        const std::uint64_t records = std::uint64_t{join.Samples} * static_cast<std::uint64_t>(join.Files);
        {
            // Not kept: the child measured below starts as a copy of this process.
            tools::TGeneratedHis whole = BenchHis(static_cast<std::uint32_t>(records), false);
            whole.SampleInterval = join.Interval;
            Require(tools::WriteHisFile(one, whole), "cannot write " + one);
        }
        const auto timedJoin = [&] {
            RemoveAndSettle(table);
            conversion::TConversionReport report;
            report.ShowGauge = [](bool) {};
            report.SetPercent = [](int) {};
            report.ShowMessage = [](const std::string&) {};
            const double begin = Now();
            const bool joined = conversion::RunMergedConversion(inputs, table, {}, report) ==
                                conversion::TConversionOutcome::Converted;
            Require(joined, std::string("the join of ") + join.Name + " failed");
            return Now() - begin;
        };
        timedJoin();  // brings the history files into the page cache
        TimedConversion(one, table);
        TTimes joined, single;
        for (int r = 0; r < runs; ++r) {
            joined.Seconds.push_back(timedJoin());
            single.Seconds.push_back(TimedConversion(one, table));
        }
        const double ratio = joined.Median() / single.Median();
        all = all && ratio <= 1.1;
        std::printf("%-32s %7.3f (%6.3f) %7.3f (%6.3f) %7.2f %7.2f %5s 1.1 %s\n", join.Name, joined.Median(),
                    joined.Best(), single.Median(), single.Best(), static_cast<double>(records) / 1e6 / joined.Median(),
                    ratio, "<=", Pass(ratio <= 1.1).c_str());
        RemoveAndSettle(table);
        const double peakMiB =
            static_cast<double>(ChildPeakResidentKiB(self, folder + "part", table, "--merge")) / 1024.0;
        all = all && peakMiB <= 32;
        std::printf("  peak resident memory of the join: %.1f MiB (target <= 32: %s)\n", peakMiB,
                    Pass(peakMiB <= 32).c_str());
        for (const std::string& input : inputs) fs::remove(input);
        fs::remove(one);
        fs::remove(table);
    }
    return all;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--convert")
        return Convert(argv[2], argv[3]).Outcome == conversion::TConversionOutcome::Converted ? 0 : 1;
    if (argc == 4 && (std::string(argv[1]) == "--convert-csv" || std::string(argv[1]) == "--convert-every" ||
                      std::string(argv[1]) == "--convert-xlsx"))
        return ConvertRecording(argv[2], argv[3], std::string(argv[1]).substr(10)) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--info") return Info(argv[2], argv[3]) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--merge") return JoinFiles(argv[2], argv[3]) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--chart") return Chart(argv[2], argv[3]) ? 0 : 1;

    int runs = 5;
    std::string folderArgument;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--folder" && i + 1 < argc) {
            folderArgument = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            only.push_back(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: his2dbf_bench [--runs N] [--folder DIR] "
                                 "[--only ratio|plain|speed|memory|scaling|shaped|view|workbook|merge]...\n");
            return 2;
        }
    }
    const bool ownFolder = folderArgument.empty();
    const fs::path folderPath = ownFolder ? fs::current_path() / ("his2dbf-bench-" + std::to_string(::getpid()))
                                          : fs::path(folderArgument);
    fs::create_directories(folderPath);
    const std::string folder = fs::absolute(folderPath).string() + "/";
    const std::string self = fs::exists("/proc/self/exe") ? fs::read_symlink("/proc/self/exe").string() : argv[0];
    const std::string history = folder + "bench.HIS";
    const std::string table = folder + "bench.dbf";
    const std::string limitTable = folder + "limit.dbf";
    // A folder in memory for the speed-up without a disk, where there is one.
    std::string memoryFolder;
    std::error_code noMemory;
    const fs::path memoryPath = fs::path("/dev/shm") / ("his2dbf-bench-" + std::to_string(::getpid()));
    if (fs::is_directory("/dev/shm") && fs::create_directory(memoryPath, noMemory))
        memoryFolder = memoryPath.string() + "/";

    const auto wanted = [&only](const char* part) {
        return only.empty() || std::find(only.begin(), only.end(), part) != only.end();
    };
    std::printf("his2dbf benchmark in %s\n%u cores; every figure the median of %d runs (best in brackets)\n",
                folder.c_str(), std::thread::hardware_concurrency(), runs);
    bool all = true;

    // 1-3: 12 x 2,000,000, smooth and random, against the limit and the plain path.
    if (wanted("ratio") || wanted("plain")) {
        std::printf("\n%-24s %9s %17s %17s %6s %7s %6s %11s\n", "12 channels x 2,000,000", "table MB",
                    "conversion s", "limit s", "ratio", "Mrec/s", "MB/s", "target");
        for (const bool random : {false, true}) {
            if (random && !wanted("ratio")) break;
            Require(tools::WriteHisFile(history, BenchHis(2'000'000, random)), "cannot write " + history);
            const std::uint64_t bytes = conversion::DbfTableSize(Channels, 2'000'000);
            TTimes conversionTimes, limitTimes;
            int percentCalls = 0;
            TimedConversion(history, table);  // brings the history file into the page cache
            for (int r = 0; r < runs; ++r) {
                conversionTimes.Seconds.push_back(TimedConversion(history, table, &percentCalls));
                limitTimes.Seconds.push_back(TimedLimit(folder, limitTable, bytes));
            }
            const double ratio = conversionTimes.Median() / limitTimes.Median();
            const double target = random ? 3.0 : 1.3;
            all = all && ratio <= target && percentCalls <= 101;
            std::printf("%-24s %9.1f %7.3f (%6.3f) %7.3f (%6.3f) %6.2f %7.2f %6.0f %5s %.1f %s\n",
                        random ? "random readings" : "smooth signals", static_cast<double>(bytes) / 1e6,
                        conversionTimes.Median(), conversionTimes.Best(), limitTimes.Median(), limitTimes.Best(),
                        ratio, 2.0 / conversionTimes.Median(),
                        static_cast<double>(bytes) / 1e6 / conversionTimes.Median(), "<=", target,
                        Pass(ratio <= target).c_str());
            if (!random) {
                std::printf("%-24s %d set-percent calls, the last one the reset to 0 (at most 101: %s)\n",
                            "  progress", percentCalls, Pass(percentCalls <= 101).c_str());
            }
            if (!random && wanted("plain")) {
                const TPlainRun plain = PlainNextTo(history, folder, table);
                const double speedUp = plain.Seconds / conversionTimes.Median();
                all = all && plain.SameBytes && speedUp >= 20;
                std::printf("%-24s %9s %7.3f (one run), same bytes: %s; the conversion is %.1f x faster "
                            "(target >= 20: %s)\n",
                            "  plain fprintf path", "", plain.Seconds, plain.SameBytes ? "yes" : "NO", speedUp,
                            Pass(speedUp >= 20).c_str());
                std::printf("%-24s no conversion that writes to this disk can be more than %.1f x faster\n", "",
                            plain.Seconds / limitTimes.Median());
                // The same two in a memory file system, where no disk caps the speed-up.
                if (!memoryFolder.empty()) {
                    const std::string memoryTable = memoryFolder + "bench.dbf";
                    TTimes memoryTimes;
                    for (int r = 0; r < runs; ++r) memoryTimes.Seconds.push_back(TimedConversion(history, memoryTable));
                    const TPlainRun memoryPlain = PlainNextTo(history, memoryFolder, memoryTable);
                    const double memorySpeedUp = memoryPlain.Seconds / memoryTimes.Median();
                    all = all && memoryPlain.SameBytes && memorySpeedUp >= 20;
                    std::printf("%-24s conversion %.3f s (best %.3f), plain %.3f s, same bytes: %s; %.1f x faster "
                                "(target >= 20: %s)\n",
                                "  in memory (/dev/shm)", memoryTimes.Median(), memoryTimes.Best(), memoryPlain.Seconds,
                                memoryPlain.SameBytes ? "yes" : "NO", memorySpeedUp, Pass(memorySpeedUp >= 20).c_str());
                    fs::remove(memoryTable);
                }
            }
            fs::remove(table);
            fs::remove(limitTable);
        }
    }

    // 4: wall and processor time on the disk and in memory, smooth and random.
    if (wanted("speed")) {
        std::printf("\n%-36s %8s %8s %8s %12s\n", "12 channels x 2,000,000, best of runs", "wall s", "user s",
                    "system s", "median wall");
        for (const bool random : {false, true}) {
            Require(tools::WriteHisFile(history, BenchHis(2'000'000, random)), "cannot write " + history);
            TimedConversion(history, table);  // brings the history file into the page cache
            for (const bool memory : {false, true}) {
                if (memory && memoryFolder.empty()) continue;
                const std::string target = (memory ? memoryFolder : folder) + "bench.dbf";
                TTimes wall, user, system;
                for (int r = 0; r < runs; ++r) {
                    TProcessorTime used;
                    wall.Seconds.push_back(TimedConversion(history, target, nullptr, &used));
                    user.Seconds.push_back(used.User);
                    system.Seconds.push_back(used.System);
                }
                const std::string what =
                    std::string(random ? "random readings" : "smooth signals") + (memory ? ", in memory" : ", on disk");
                std::printf("%-36s %8.3f %8.3f %8.3f %12.3f\n", what.c_str(), wall.Best(), user.Best(),
                            system.Best(), wall.Median());
                fs::remove(target);
            }
        }
    }

    // 5: peak resident memory of a large conversion, in a child process.
    if (wanted("memory")) {
        constexpr std::uint32_t LargeSamples = 6'300'000;
        Require(tools::WriteHisFile(history, BenchHis(LargeSamples, true)), "cannot write " + history);
        const double historyMB = static_cast<double>(fs::file_size(history)) / 1e6;
        RemoveAndSettle(table);
        const double peakMiB = static_cast<double>(ChildPeakResidentKiB(self, history, table)) / 1024.0;
        all = all && peakMiB <= 32;
        std::printf("\npeak resident memory, 12 x %u random readings (%.0f MB history, %.0f MB table): %.1f MiB "
                    "(target <= 32: %s)\n",
                    LargeSamples, historyMB,
                    static_cast<double>(conversion::DbfTableSize(Channels, LargeSamples)) / 1e6, peakMiB,
                    Pass(peakMiB <= 32).c_str());
        fs::remove(table);
    }

    // 6: time per record at three sizes.
    if (wanted("scaling")) {
        std::printf("\ntime per record, smooth signals, 12 channels:\n");
        const std::uint32_t sizes[] = {100'000, 1'000'000, 4'000'000};
        double perRecord[3];
        for (int s = 0; s < 3; ++s) {
            Require(tools::WriteHisFile(history, BenchHis(sizes[s], false)), "cannot write " + history);
            TTimes times, limits;
            TimedConversion(history, table);
            const int repeat = sizes[s] <= 1'000'000 ? 3 * runs : runs;  // the small ones are noisier
            for (int r = 0; r < repeat; ++r) {
                times.Seconds.push_back(TimedConversion(history, table));
                limits.Seconds.push_back(TimedLimit(folder, limitTable, conversion::DbfTableSize(Channels, sizes[s])));
            }
            perRecord[s] = times.Median() / sizes[s] * 1e9;
            std::printf("  %9u samples %7.1f ns per record (%d runs, best %.1f ns); the disk's limit %.1f ns\n",
                        sizes[s], perRecord[s], repeat, times.Best() / sizes[s] * 1e9,
                        limits.Median() / sizes[s] * 1e9);
            fs::remove(table);
            fs::remove(limitTable);
        }
        const double mean = (perRecord[0] + perRecord[1] + perRecord[2]) / 3;
        double spread = 0;
        for (double t : perRecord) spread = std::max(spread, std::fabs(t / mean - 1));
        all = all && spread <= 0.2;
        std::printf("  largest deviation from their mean: %.1f %% (target within 20 %%: %s)\n", spread * 100,
                    Pass(spread <= 0.2).c_str());
    }

    // 7: shaped tables.
    if (wanted("shaped")) all = ShapeFigures(self, folder, history, runs) && all;

    // 8: what --info's facts and --chart cost next to the conversion of the
    // same file.
    if (wanted("view")) {
        Require(tools::WriteHisFile(history, BenchHis(2'000'000, false)), "cannot write " + history);
        const std::string info = folder + "info.txt", chart = folder + "bench.svg";
        TTimes conversionTimes, infoTimes, chartTimes;
        TimedConversion(history, table);  // brings the history file into the page cache
        for (int r = 0; r < runs; ++r) {
            conversionTimes.Seconds.push_back(TimedConversion(history, table));
            infoTimes.Seconds.push_back(Timed(Info, history, info));
            chartTimes.Seconds.push_back(Timed(Chart, history, chart));
        }
        std::printf("\n%-32s %16s %13s %11s  %s\n", "12 channels x 2,000,000, smooth", "s (best)",
                    "of conversion", "peak MiB", "target");
        std::printf("%-32s %7.3f (%6.3f)\n", "  conversion", conversionTimes.Median(), conversionTimes.Best());
        const struct {
            const char* Name;
            const char* Mode;
            const TTimes& Times;
            const std::string& Target;
        } views[] = {{"  --info's facts (statistics)", "--info", infoTimes, info},
                     {"  --chart (1200 pixels)", "--chart", chartTimes, chart}};
        for (const auto& view : views) {
            const double share = view.Times.Median() / conversionTimes.Median();
            const double peakMiB =
                static_cast<double>(ChildPeakResidentKiB(self, history, view.Target, view.Mode)) / 1024.0;
            const bool met = share <= 1 && peakMiB <= 32;
            all = all && met;
            std::printf("%-32s %7.3f (%6.3f) %11.1f %% %11.1f  <= 100 %%, <= 32 MiB: %s\n", view.Name,
                        view.Times.Median(), view.Times.Best(), share * 100, peakMiB, Pass(met).c_str());
        }
        fs::remove(table);
        fs::remove(info);
        fs::remove(chart);
    }

    // 9: the workbook.
    if (wanted("workbook")) all = WorkbookFigures(self, folder, memoryFolder, history, runs) && all;

    // 10: one table from many files.
    if (wanted("merge")) all = MergeFigures(self, folder, memoryFolder.empty() ? folder : memoryFolder, runs) && all;

    fs::remove(history);
    if (ownFolder) fs::remove_all(folderPath);
    if (!memoryFolder.empty()) fs::remove_all(memoryPath);
    std::printf("\n%s\n", all ? "all targets met" : "SOME TARGETS MISSED");
    return 0;
}
