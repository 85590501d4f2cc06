#include "InfoStatistics.h"

#include "Console.h"

namespace cli {

using namespace conversion;

void PrintRecordingFacts(const TRecordingFacts& facts, std::FILE* out) {
    if (facts.HasTimes) {
        Print(out, "  first:      %s\n", facts.FirstRecord.c_str());
        Print(out, "  last:       %s\n", facts.LastRecord.c_str());
        std::string duration = SecondsText(facts.DurationTicks) + " s";
        if (facts.DurationTicks >= 60 * 256) duration += " (" + ClockDuration(facts.DurationTicks) + ")";
        Print(out, "  duration:   %s\n", duration.c_str());
    } else {
        Print(out, "  record times: none (%s)\n", facts.TimesFault.c_str());
    }
    if (facts.Channels.empty()) return;
    Print(out, "  readings        minimum      maximum         mean     at 0  at 65535    empty\n");
    for (const TChannelStatistics& channel : facts.Channels) {
        Print(out, "  CH %-2d      %12s %12s %12s %8llu %9llu %8llu\n", channel.Channel + 1,
              ValueShown(channel.Minimum).c_str(), ValueShown(channel.Maximum).c_str(),
              ValueShown(channel.Mean).c_str(), static_cast<unsigned long long>(channel.AtFloor),
              static_cast<unsigned long long>(channel.AtCeiling), static_cast<unsigned long long>(channel.Empty));
    }
}

}  // namespace cli
