/*
 * Gathers what can be told about a recording and words it for display. RecordingTimes and
 * GatherRecordingFacts build the facts for a selection of records, and the other functions turn
 * counts, tick durations, values and header fields into text, mostly through translated patterns.
 * Durations stay whole numbers of ticks until SecondsText writes them, so no fraction is lost to
 * rounding.
 */
#include "RecordingFacts.h"

#include "DateTime.h"
#include "DbfTable.h"
#include "Messages.h"
#include "RecordTimes.h"
#include "ValueText.h"
#include "base/Translation.h"

#include <cmath>
#include <cstdio>

namespace conversion {
namespace {

std::string DigitsOf(std::uint64_t count, TDigits digits) {
    return digits == TDigits::Grouped ? GroupedDigits(count) : std::to_string(count);
}

}  // namespace

TRecordingFacts RecordingTimes(const THisData& data, const TRecordSelection& selection) {
    TRecordingFacts facts;
    const auto times = RecordClockOf(data.Header);
    // An unusable clock is kept as a fault inside the facts, so the caller still gets a result. It
    // is reported ahead of an empty selection.
    if (!times) {
        facts.Times = times.Fault();
    } else if (selection.RecordCount > 0) {
        const TRecordClock& clock = *times;
        // The count is above 0 here, so neither subtraction of 1 can wrap below zero.
        const std::uint32_t last = selection.FirstRecord + selection.RecordCount - 1;
        // (2^32 - 1)^2 still fits in 64 bits.
        facts.Times = TRecordSpan{FormatRecTime(clock.RecordMs(selection.FirstRecord)),
                                  FormatRecTime(clock.RecordMs(last)),
                                  std::uint64_t{selection.RecordCount - 1} * data.Header.SampleInterval};
    } else {
        facts.Times = TFault(Tr("there are no records"));
    }
    return facts;
}

// Only a failure of the statistics fails the whole call; a fault in the times travels inside the
// facts beside the channels' figures.
TResult<TRecordingFacts> GatherRecordingFacts(const THisData& data, const TRecordSelection& selection) {
    TRecordingFacts facts = RecordingTimes(data, selection);
    auto statistics = ChannelStatistics(data, selection);
    if (!statistics) return statistics.Fault();
    facts.Channels = *std::move(statistics);
    return facts;
}

std::string SecondsText(std::uint64_t ticks) {
    // A tick's fraction of a second has at most eight decimals (1/256 s is
    // 0.00390625 s): they are the digits of part × 10^8 / TicksPerSecond.
    constexpr std::uint64_t Decimals = 100'000'000;
    // Without this the division below would drop a remainder and the decimals would be wrong.
    static_assert(Decimals % TicksPerSecond == 0);
    std::string text = std::to_string(ticks / TicksPerSecond);
    if (const std::uint64_t part = ticks % TicksPerSecond; part != 0) {
        std::string digits = std::to_string(part * (Decimals / TicksPerSecond));
        // Leading zeros give the digits their place value: 1 tick gives 390625, padded to
        // 00390625.
        digits.insert(0, 8 - digits.size(), '0');
        // 384 ticks leave a part of 128, giving 50000000, which is cut to 5, so the text is "1.5".
        // The part is not 0, so there is a digit to stop at.
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return text;
}

// Days and hours appear only once the duration reaches them; minutes and seconds always do.
// 90061.5 seconds read "1 d 1 h 1 min 1.5 s".
std::string ClockDuration(std::uint64_t ticks) {
    const std::uint64_t seconds = ticks / TicksPerSecond;
    std::string text;
    const auto part = [&text](const std::string& shown) {
        if (!text.empty()) text += ' ';
        text += shown;
    };
    // TRANSLATORS: days, hours, minutes and seconds of a duration.
    if (seconds >= SecondsPerDay) part(Tr("%d d", seconds / SecondsPerDay));
    if (seconds >= 3'600) part(Tr("%d h", seconds / 3'600 % 24));
    part(Tr("%d min", seconds / 60 % 60));
    // The remainder is taken in ticks, not whole seconds, to keep the fraction.
    part(Tr("%s s", SecondsText(ticks % (60 * TicksPerSecond))));
    return text;
}

std::string DurationShown(std::uint64_t ticks) {
    const std::string seconds = Tr("%s s", SecondsText(ticks));
    // TRANSLATORS: the duration in seconds, then in days, hours, minutes
    // and seconds.
    return ticks < 60 * TicksPerSecond ? seconds : Tr("%s (%s)", seconds, ClockDuration(ticks));
}

std::string ValueShown(double value) {
    if (std::isnan(value)) return "-";
    const TValueText text = FormatValueText(value);
    const std::string shown(text.data(), text.size());
    const std::size_t start = shown.find_first_not_of(' ');
    // A text of spaces alone shows no value, so the number is then written with six significant
    // digits instead.
    if (start != std::string::npos) return shown.substr(start);
    char wide[32];
    std::snprintf(wide, sizeof wide, "%.6g", value);
    return wide;
}

// Turns the exception for an impossible start into a fault, whose cause StartShown puts in
// brackets.
TResult<std::string> StartText(const THisHeader& header) {
    try {
        return FormatRecTime(TRecordClock{StartTime(header), SampleStep(header)}.RecordMs(0));
    } catch (const EConvertError& error) {
        return TFault(error.what());
    }
}

std::string StartShown(const TResult<std::string>& start) {
    return start ? *start : Tr("impossible (%s)", start.Fault().Cause);
}

std::string IntervalShown(const THisHeader& header) {
    // TRANSLATORS: the interval in seconds, then in the ticks of 1/256 s the
    // file counts it in.
    return Tr("%s s (%d/%d s)", SecondsText(header.SampleInterval), header.SampleInterval, TicksPerSecond);
}

std::string SamplesShown(std::uint32_t samples, TDigits digits) {
    // The number itself picks the plural form, while its digits go in as text so that they can be
    // grouped.
    return TrN("%s per channel", "%s per channel", samples, DigitsOf(samples, digits));
}

std::string TableSizeShown(const THisHeader& header, TDigits digits) {
    const std::uint64_t bytes = DbfTableSize(header.ChannelCount, header.SampleCount);
    return TrN("%s byte", "%s bytes", bytes, DigitsOf(bytes, digits));
}

std::string LimitShown(float limit) {
    char text[32];
    // Nine significant digits tell any two different floats apart, so 0.1 shows as 0.100000001;
    // ChartLimitText rounds to six.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(limit));
    return text;
}

}  // namespace conversion
