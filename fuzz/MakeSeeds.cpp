// make_fuzz_seeds FOLDER: writes the fuzz targets' seed corpus, small history
// files made by the generator: each layout feature once, and one file for
// each way a history file can be refused.
#include "HisGenerator.h"

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

tools::TGeneratedHis Channels(int count, std::uint32_t samples, const char* shape) {
    tools::TGeneratedHis his;
    his.SampleCount = samples;
    for (int i = 0; i < count; ++i)
        his.Channels.push_back({-10.0f * static_cast<float>(i), 100.0f + 50.0f * static_cast<float>(i),
                                tools::GenerateSignal(shape, samples, static_cast<std::uint32_t>(i + 1))});
    return his;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::pair<std::string, std::vector<unsigned char>>> seeds;
    auto add = [&](const std::string& name, const tools::TGeneratedHis& his) {
        seeds.emplace_back(name, tools::BuildHisBytes(his));
    };

    add("no-channels", Channels(0, 5, "random"));
    add("one-reading", Channels(1, 1, "temperature"));
    add("two-blocks", Channels(2, 300, "pressure"));
    tools::TGeneratedHis unpadded = Channels(3, 256 + 10, "loop");
    unpadded.PadLastBlock = false;
    unpadded.SampleInterval = 128;
    add("unpadded-half-seconds", unpadded);
    tools::TGeneratedHis twelve = Channels(12, 12, "random");
    twelve.PadLastBlock = false;
    add("twelve-channels", twelve);
    tools::TGeneratedHis gap = Channels(1, 40, "level");
    gap.DataOffset = 1024;
    add("data-after-a-gap", gap);
    tools::TGeneratedHis midnight = Channels(1, 3, "random");
    midnight.Year = 4, midnight.Month = 2, midnight.Day = 29;
    midnight.Hour = 23, midnight.Minute = 59, midnight.Second = 59;
    add("leap-day-midnight", midnight);
    tools::TGeneratedHis limits = Channels(6, 8, "random");
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> special[] = {{std::numeric_limits<float>::quiet_NaN(), 1}, {0, inf}, {-0.0f, -8},
                                               {-3e38f, 3e38f}, {1e11f, 3e12f}, {-5.25f, -5.25f}};
    for (std::size_t i = 0; i < 6; ++i) {
        limits.Channels[i].Low = special[i].first;
        limits.Channels[i].High = special[i].second;
    }
    add("special-limits", limits);
    tools::TGeneratedHis late = Channels(1, 9, "random");
    late.Year = 255, late.SampleInterval = 0xFFFFFFFFu;
    add("late-and-sparse", late);

    // Refused files.
    tools::TGeneratedHis pastYear9999 = Channels(0, 20'000, "random");
    pastYear9999.Year = 255, pastYear9999.SampleInterval = 0xFFFFFFFFu;
    add("past-year-9999", pastYear9999);
    tools::TGeneratedHis badDate = Channels(1, 4, "random");
    badDate.Month = 2, badDate.Day = 30;
    add("impossible-date", badDate);
    tools::TGeneratedHis badTime = Channels(1, 4, "random");
    badTime.Hour = 24;
    add("impossible-time", badTime);
    std::vector<unsigned char> thirteen = tools::BuildHisBytes(Channels(2, 4, "random"));
    thirteen[0] = 13;
    seeds.emplace_back("thirteen-channels", thirteen);
    std::vector<unsigned char> cut = tools::BuildHisBytes(Channels(2, 300, "random"));
    cut.resize(cut.size() - 1000);
    seeds.emplace_back("readings-cut-short", cut);
    seeds.emplace_back("header-cut-short", std::vector<unsigned char>(cut.begin(), cut.begin() + 20));

    for (const auto& [name, bytes] : seeds) {
        const std::string path = folder + "/" + name + ".HIS";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file == nullptr || std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
