#include "InfoStatistics.h"

#include "Console.h"
#include "ValueText.h"

#include <cmath>

namespace cli {

using namespace conversion;

namespace {

// "59 min 59 s", "1 d 2 h 0 min 5.5 s": the largest unit first.
std::string ClockDuration(std::uint64_t ticks) {
    const std::uint64_t seconds = ticks / 256;
    std::string text;
    const auto part = [&text](std::uint64_t value, const char* unit) {
        if (!text.empty()) text += ' ';
        text += std::to_string(value);
        text += ' ';
        text += unit;
    };
    if (seconds >= 86'400) part(seconds / 86'400, "d");
    if (seconds >= 3'600) part(seconds / 3'600 % 24, "h");
    part(seconds / 60 % 60, "min");
    return text + " " + SecondsText(ticks % (60 * 256)) + " s";
}

}  // namespace

std::string ValueShown(double value) {
    if (std::isnan(value)) return "-";
    const TValueText text = FormatValueText(value);
    const std::string shown(text.data(), text.size());
    const std::size_t start = shown.find_first_not_of(' ');
    if (start != std::string::npos) return shown.substr(start);
    char wide[32];
    std::snprintf(wide, sizeof wide, "%.6g", value);
    return wide;
}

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
