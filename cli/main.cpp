// his2dbf: the command-line face of the converter, for batch and scripted use.
#include "Arguments.h"
#include "Conversion.h"
#include "DateTime.h"
#include "Info.h"
#include "Messages.h"
#include "TerminalReport.h"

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

bool ConvertOne(const std::string& history, const std::string& table, bool quiet) {
    if (table == history) {  // a history file named *.dbf
        std::fprintf(stderr, "%s\n",
                     conversion::HistoryFileMessage(history, "its table would have the same name").c_str());
        return false;
    }
    cli::TTerminalReport terminal(history, !quiet && cli::IsTerminal(stderr));
    conversion::TConversionOutcome outcome;
    try {
        outcome = conversion::RunConversion(history, table, terminal.Operations());
    } catch (const conversion::EConvertError& error) {
        std::fprintf(stderr, "%s\n", conversion::HistoryFileMessage(history, error.what()).c_str());
        return false;
    }
    const bool converted = outcome == conversion::TConversionOutcome::Converted;
    if (!converted)
        std::fprintf(stderr, "%s\n", terminal.Message().c_str());
    else if (!quiet)
        std::printf("%s\n", terminal.Message().c_str());
    std::fflush(stdout);
    return converted;
}

int Run(const std::vector<std::string>& args) {
    cli::TArguments parsed;
    std::string error;
    if (!cli::ParseArguments(args, parsed, error)) {
        std::fprintf(stderr, "his2dbf: %s\n%s", error.c_str(), cli::UsageText);
        return ExitUsage;
    }
    switch (parsed.Mode) {
    case cli::TArguments::TMode::Help:
        std::printf("%s", cli::UsageText);
        return ExitConverted;
    case cli::TArguments::TMode::Version:
        std::printf("his2dbf %s\n", HIS2DBF_VERSION);
        return ExitConverted;
    case cli::TArguments::TMode::Info: {
        bool allRead = true;
        for (const std::string& input : parsed.Inputs) allRead = cli::PrintHistoryInfo(input, stdout, stderr) && allRead;
        return allRead ? ExitConverted : ExitFailed;
    }
    case cli::TArguments::TMode::Convert:
        break;
    }
    if (parsed.OutputFolder.empty()) {
        const std::string& input = parsed.Inputs.front();
        const std::string table = parsed.Output.empty() ? cli::TablePathFor(input, "") : parsed.Output;
        return ConvertOne(input, table, parsed.Quiet) ? ExitConverted : ExitFailed;
    }
    std::size_t converted = 0;
    for (const std::string& input : parsed.Inputs)
        converted += ConvertOne(input, cli::TablePathFor(input, parsed.OutputFolder), parsed.Quiet) ? 1 : 0;
    const std::size_t failed = parsed.Inputs.size() - converted;
    std::FILE* summary = failed > 0 ? stderr : stdout;
    if (failed > 0 || !parsed.Quiet)
        std::fprintf(summary, "his2dbf: %zu of %zu history files converted, %zu failed\n", converted,
                     parsed.Inputs.size(), failed);
    return failed > 0 ? ExitFailed : ExitConverted;
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
