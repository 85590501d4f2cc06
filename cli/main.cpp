// his2dbf: the command-line face of the converter, for batch and scripted use.
#include "Arguments.h"
#include "Batch.h"
#include "ChartFile.h"
#include "Console.h"
#include "Info.h"
#include "Printing.h"
#include "ShapeReport.h"
#include "StopSignals.h"
#include "host/Language.h"

#include <cstdio>
#include <string>
#include <vector>

#ifndef HIS2DBF_VERSION
#define HIS2DBF_VERSION "0.0.0"
#endif

namespace {

constexpr int ExitConverted = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

int Run(const std::vector<std::string>& args) {
    cli::TArguments parsed;
    std::string error;
    if (!cli::ParseArguments(args, parsed, error)) {
        cli::Print(stderr, "his2dbf: %s\n%s%s", error.c_str(), cli::UsageText, cli::ShapeUsageText);
        return ExitUsage;
    }
    const conversion::TTableShape& shape = parsed.Shaping.Shape;
    switch (parsed.Mode) {
    case cli::TArguments::TMode::Help:
        cli::Print(stdout, "%s%s", cli::UsageText, cli::ShapeUsageText);
        return ExitConverted;
    case cli::TArguments::TMode::Version:
        cli::Print(stdout, "his2dbf %s\n", HIS2DBF_VERSION);
        return ExitConverted;
    case cli::TArguments::TMode::Info: {
        bool allRead = true;
        for (const std::string& input : parsed.Inputs) {
            allRead = cli::PrintHistoryInfo(input, stdout, stderr, parsed.View.Json) &&
                      (shape.IsPlain() || cli::PrintShapedInfo(input, shape, stdout, stderr)) && allRead;
            cli::CheckPrinted(stdout);
        }
        return allRead ? ExitConverted : ExitFailed;
    }
    case cli::TArguments::TMode::Convert:
        break;
    }
    if (parsed.View.Chart.empty()) return cli::ConvertFiles(parsed);
    // A chart alone, or drawn once the table beside it is in place.
    const cli::TChartRequest chart = cli::ChartRequestFor(parsed);
    if (!cli::ChartMayBeWritten(chart)) return ExitFailed;
    if (!chart.Table.empty()) {
        if (const int converted = cli::ConvertFiles(parsed); converted != ExitConverted) return converted;
    }
    host::CatchStopSignals();
    switch (cli::DrawChartFile(chart)) {
    case cli::TChartResult::Drawn:
        return ExitConverted;
    case cli::TChartResult::Failed:
        return ExitFailed;
    case cli::TChartResult::Stopped:
        break;
    }
    host::StopHandled();
    return host::StopExitStatus();
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {  // the arguments in UTF-16
#else
int main(int argc, char** argv) {
#endif
    const cli::TConsole console;
    host::StartTranslation();
    return cli::StatusAfterPrinting(Run(cli::ArgumentsOf(argc, argv)));
}
