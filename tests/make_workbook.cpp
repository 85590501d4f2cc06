// make_workbook: writes the plain table of a history file as a workbook, for
// the tests that read workbooks back with other programs.
//   make_workbook IN.HIS OUT.xlsx [--name NAME] [--iso-time] [--sheet-rows N]
//                 [--zip-limits FIELD32 FIELD16] [--threads N]
// The recording's name is IN's name without its folder and extension
// unless --name gives one; --sheet-rows and --zip-limits make the limits of
// a sheet and of the zip fields small.
#include "HisFile.h"
#include "DateTime.h"
#include "RecordTimes.h"
#include "TableShape.h"
#include "TimeText.h"
#include "Workbook.h"
#include "ShapedWorkbook.h"
#include "WorkbookRecords.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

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
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string in = argv[1], out = argv[2];
    conversion::TWorkbookInfo info;
    info.Application = conversion::WorkbookApplication;
    info.Version = conversion::WorkbookVersion;
    const std::size_t folder = in.find_last_of("/\\");
    info.Recording = in.substr(folder == std::string::npos ? 0 : folder + 1);
    info.Recording = info.Recording.substr(0, info.Recording.rfind('.'));
    std::uint64_t sheetRows = conversion::SpreadsheetRows;
    conversion::TZipLimits limits;
    unsigned threads = conversion::MachineCrew;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--name" && i + 1 < argc) {
            info.Recording = argv[++i];
        } else if (arg == "--iso-time") {
            info.IsoTime = true;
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
    const double start = conversion::StartTime(data.Header);
    const double step = conversion::SampleStep(data.Header);
    const conversion::TRecordClock clock{start, step};
    if (data.SampleCount() > 0) {
        const auto text = [&](std::uint32_t record) {
            char time[conversion::RecTimeTextLength];
            conversion::TShapedTimeText(info.IsoTime).Write(clock.RecordMs(record) / 1000, time);
            return std::string(time, sizeof time);
        };
        info.FirstTime = text(0);
        info.LastTime = text(data.SampleCount() - 1);
    }
    const conversion::TWorkbook book(info, conversion::RecordColumns(data), data.SampleCount(), sheetRows);
    const conversion::TRecordSheets sheets(data, start, step);
    std::FILE* file = std::fopen(out.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "make_workbook: cannot create %s\n", out.c_str());
        return 1;
    }
    TFileSink sink(file);
    const conversion::TCrewOutcome outcome =
        conversion::WriteWorkbook(sink, book, sheets.Sources(), threads, {}, limits);
    const bool closed = std::fclose(file) == 0;
    if (outcome != conversion::TCrewOutcome::Written || !closed) {
        std::fprintf(stderr, "make_workbook: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
