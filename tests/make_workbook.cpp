// make_workbook: writes a history file as a workbook, as his2dbf --format
// xlsx composes it, for the tests that read workbooks back with other
// programs and with lowered limits.
//   make_workbook IN.HIS OUT.xlsx [--name NAME] [--iso-time] [--sheet-rows N]
//                 [--zip-limits FIELD32 FIELD16] [--threads N]
// The recording's name is IN's name without its folder and extension
// unless --name gives one; --sheet-rows and --zip-limits make the limits of
// a sheet and of the zip fields small.
#include "DateTime.h"
#include "HisFile.h"
#include "RowComposer.h"
#include "RowPlan.h"
#include "ComposeRows.h"
#include "TableLayout.h"
#include "TableWorkbooks.h"
#include "TableShape.h"
#include "Workbook.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Hands the workbook's bytes to a C file that it borrows; main opens and closes it. With an
// element size of 1, fwrite returns a number of bytes, so a short write gives false, while a write
// of nothing counts as done.
class TFileSink final : public conversion::TByteSink {
public:
    explicit TFileSink(std::FILE* file) : File(file) {}
    bool Write(const void* data, std::size_t count) override { return std::fwrite(data, 1, count, File) == count; }

private:
    std::FILE* File;
};

int Usage() {
    std::fprintf(stderr, "usage: make_workbook IN.HIS OUT.xlsx [--name NAME] [--iso-time] [--sheet-rows N]\n"
                         "                     [--zip-limits FIELD32 FIELD16] [--threads N]\n");
    // Wrong arguments give 2 and a failed read or write gives 1, so a calling script can tell them
    // apart.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string in = argv[1], out = argv[2];
    std::string recording = conversion::RecordingName(in);
    conversion::TTableShape shape;
    shape.Format = conversion::TTableFormat::Xlsx;
    std::uint64_t sheetRows = conversion::SpreadsheetRows;
    conversion::TZipLimits limits;
    unsigned threads = conversion::MachineCrew;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--name" && i + 1 < argc) {
            recording = argv[++i];
        } else if (arg == "--iso-time") {
            shape.IsoTime = true;
        } else if (arg == "--sheet-rows" && i + 1 < argc) {
            sheetRows = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--zip-limits" && i + 2 < argc) {
            limits.Field32 = std::strtoull(argv[++i], nullptr, 10);
            limits.Field16 = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            return Usage();
        }
    }
    auto read = conversion::ReadHisFile(in);
    if (!read) {
        std::fprintf(stderr, "make_workbook: %s: %s\n", in.c_str(), read.Fault().Cause.c_str());
        return 1;
    }
    const conversion::THisData& data = *read;
    // The rows and the book as the shaped conversion makes them, every
    // record and channel kept.
    const conversion::TRecordTimes times(conversion::StartTime(data.Header), conversion::SampleStep(data.Header),
                                         data.SampleCount());
    const conversion::TRowPlan plan(times, shape);
    const conversion::TTableLayout table(shape, *conversion::KeptChannels(data.ChannelCount(), shape));
    const conversion::TRowComposer composer(data, plan, table, shape.Aggregate);
    const conversion::TTableWorkbooks books(data, recording, shape, plan, composer);
    const conversion::TWorkbook book(books.InfoOf(0, plan.RowCount()), books.Columns(), plan.RowCount(), sheetRows);
    std::FILE* file = std::fopen(out.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "make_workbook: cannot create %s\n", out.c_str());
        return 1;
    }
    TFileSink sink(file);
    const conversion::TCrewOutcome outcome =
        conversion::WriteWorkbook(sink, book, composer.SheetSources(0), threads, {}, limits);
    const bool closed = std::fclose(file) == 0;
    if (outcome != conversion::TCrewOutcome::Written || !closed) {
        std::fprintf(stderr, "make_workbook: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
