// make_his: writes generated history files.
//   make_his --sample OUT.HIS
//   make_his OUT.HIS CHANNELS SAMPLES [smooth|random] [INTERVAL]
#include "HisGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Returns 0 when the file is written, 1 when writing fails and 2 for too few arguments.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--sample") return tools::WriteHisFile(argv[2], tools::SampleHis()) ? 0 : 1;
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_his --sample OUT.HIS\n"
                             "       make_his OUT.HIS CHANNELS SAMPLES [smooth|random] [INTERVAL]\n");
        return 2;
    }
    tools::TGeneratedHis his;
    // Text that is no number counts as 0, and with 0 or less the loop below adds no channel.
    const int channels = std::atoi(argv[2]);
    his.SampleCount = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    // Any word other than "random" means smooth, and one must be given to reach INTERVAL.
    const bool random = argc > 4 && std::string(argv[4]) == "random";
    if (argc > 5) his.SampleInterval = static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10));
    static const char* const Smooth[] = {"temperature", "pressure", "loop", "level"};
    // The four shapes repeat, but seed and scale go on: the fifth channel is "temperature" again,
    // with seed 5 and a range of -40 to 300.
    for (int i = 0; i < channels; ++i)
        his.Channels.push_back({-10.0f * static_cast<float>(i), 100.0f + 50.0f * static_cast<float>(i),
                                tools::GenerateSignal(random ? "random" : Smooth[i % 4], his.SampleCount,
                                                      static_cast<std::uint32_t>(i + 1))});
    return tools::WriteHisFile(argv[1], his) ? 0 : 1;
}
