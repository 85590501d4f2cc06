#include "CommandLine.h"

#include "Arguments.h"
#include "Batch.h"
#include "Console.h"
#include "Info.h"
#include "Merge.h"
#include "OutputFolder.h"
#include "Printing.h"
#include "ShapeReport.h"
#include "host/StopSignals.h"

#include <cstdio>

namespace cli {
namespace {

int RunWithoutPrintCheck(const std::vector<std::string>& args) {
    const conversion::TResult<TArguments> arguments = ParseArguments(args);
    if (!arguments) {
        // The cause and the forms of the command, short enough to stay in
        // view above the prompt.
        Print(stderr, "his2dbf: %s\n%s%s", arguments.Fault().Cause.c_str(), UsageLines().c_str(),
              Tr("Try 'his2dbf --help' for more information.\n").c_str());
        return base::ExitUsage;
    }
    const TArguments& parsed = *arguments;
    const conversion::TTableShape& shape = parsed.Shaping.Shape;
    switch (parsed.Mode) {
    case TArguments::TMode::Help:
        Print(stdout, "%s%s", UsageText().c_str(), ShapeUsageText().c_str());
        return base::ExitConverted;
    case TArguments::TMode::Version:
        Print(stdout, "his2dbf %s\n", HIS2DBF_VERSION);
        return base::ExitConverted;
    case TArguments::TMode::Info: {
        if (parsed.Merge) {
            const bool read = PrintMergeInfo(parsed, stdout, stderr);
            CheckPrinted(stdout);
            return read ? base::ExitConverted : base::ExitFailed;
        }
        bool allRead = true;
        for (const std::string& input : parsed.Inputs) {
            allRead = PrintHistoryInfo(input, stdout, stderr, parsed.View.Json) &&
                      (shape.IsPlain() || PrintWritesInfo(input, shape, stdout, stderr)) && allRead;
            CheckPrinted(stdout);
        }
        return allRead ? base::ExitConverted : base::ExitFailed;
    }
    case TArguments::TMode::Convert:
        break;
    }
    // -o DIR is made before any history file is read; where it cannot be,
    // nothing is tried, as after any other mistake in the command.
    if (!parsed.OutputFolder.empty() && !MakeOutputFolder(parsed.OutputFolder, stderr)) return base::ExitUsage;
    // The tables, and a chart beside them or alone.
    return ConvertFiles(parsed);
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args) { return StatusAfterPrinting(RunWithoutPrintCheck(args)); }

}  // namespace cli
