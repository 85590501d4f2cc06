// Fuzz target: the command line with any arguments. The input is the
// argument vector, its arguments separated by zero bytes; it runs in a
// folder of its own that holds two small recordings (a.HIS, b.HIS), a table
// (t.dbf), a chart (c.svg) and a folder (out), and writes its tables and
// charts into a memory folder. Checked: it does not crash; it ends with 2
// exactly when the arguments are a usage error, else with 0 or 1; and it
// changes nothing on the disk (WriteGuard: nothing is written there beyond
// its own folder's entries; the files there stay as they were). Arguments
// that reach outside that folder (an absolute path, "..") are left out: the
// command line reads what they name.
#include "Arguments.h"
#include "CommandLine.h"
#include "FuzzKit.h"
#include "HisGenerator.h"
#include "ReferenceConversion.h"
#include "WriteGuard.h"
#include "host/Host.h"
#include "host/MemoryHost.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct TFile {
    std::string Name;
    std::vector<unsigned char> Bytes;
};
std::vector<TFile> Files;

tools::TGeneratedHis Recording(int channels, std::uint32_t samples) {
    tools::TGeneratedHis his;
    his.SampleCount = samples;
    for (int i = 0; i < channels; ++i)
        his.Channels.push_back({-5.0f * static_cast<float>(i), 50.0f, tools::GenerateSignal("random", samples, 7u + static_cast<unsigned>(i))});
    return his;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::KeepReportChannel();
    const std::string& folder = fuzz::ScratchFolder();
    const std::vector<unsigned char> a = tools::BuildHisBytes(Recording(2, 40));
    Files = {{"a.HIS", a},
             {"b.HIS", tools::BuildHisBytes(Recording(1, 300))},
             {"t.dbf", tools::ReferenceConversion(a).Bytes},
             {"c.svg", {'<', 's', 'v', 'g', '/', '>'}}};
    for (const TFile& file : Files) fuzz::WriteFile(folder + "/" + file.Name, file.Bytes);
    std::filesystem::create_directory(folder + "/out");
    if (::chdir(folder.c_str()) != 0) fuzz::Broken("cannot go into " + folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    if (size > 0) {
        args.emplace_back();
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == 0) args.emplace_back();
            else args.back() += static_cast<char>(data[i]);
        }
    }
    if (args.size() > 64) return -1;
    for (const std::string& arg : args)
        if (arg.find('/') == 0 || arg.find("=/") != std::string::npos || arg.find("..") != std::string::npos) return -1;

    const auto parsed = cli::ParseArguments(args);
    const bool usable = static_cast<bool>(parsed);
    if (!usable && parsed.Fault().Cause.empty()) fuzz::Broken("a usage error without a word");

    host::TMemoryFolder memory;
    host::UseMemoryHost(&memory);
    fuzz::GuardWritesTo(fuzz::ScratchFolder());
    const int status = cli::RunCommandLine(args);
    fuzz::EndGuard();
    host::UseMemoryHost(nullptr);

    if (usable ? status != base::ExitConverted && status != base::ExitFailed : status != base::ExitUsage)
        fuzz::Broken("exit status " + std::to_string(status) + (usable ? " for arguments that are usable" : " for a usage error: " + parsed.Fault().Cause));
    if (memory.Unfinished != 0) fuzz::Broken("a temporary table was left behind");
    for (const TFile& file : Files)
        if (fuzz::ReadFile(file.Name) != file.Bytes) fuzz::Broken(file.Name + " was changed");
    return 0;
}
