// his2dbf: the command-line face of the converter, for batch and scripted use.
#include "Arguments.h"
#include "Batch.h"
#include "Info.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include "host/WindowsApi.h"
#endif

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
    return cli::ConvertFiles(parsed);
}

#ifdef _WIN32
std::string Utf8Of(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();  // the terminating zero
    return out;
}
#endif

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over in UTF-16; the converter takes its paths
// in UTF-8 and writes UTF-8, which the console is told to show as such (the
// messages are in Chinese). The progress bar clears its line with an ANSI
// sequence, which the console follows once asked to.
int wmain(int argc, wchar_t** argv) {
    const UINT consolePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(errors, &mode)) SetConsoleMode(errors, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8Of(argv[i]));
    const int status = Run(args);
    std::fflush(stdout);
    std::fflush(stderr);
    if (consolePage != 0) SetConsoleOutputCP(consolePage);
    return status;
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
