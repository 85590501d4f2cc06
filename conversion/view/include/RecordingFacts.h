// What is told about a recording beyond its header (his2dbf --info, the
// window's look at a recording): the times of its first and last record and
// the statistics of each channel's readings, and how its numbers are shown.
#pragma once

#include "HisFile.h"
#include "RecordSelection.h"
#include "RecordingStatistics.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace conversion {

// The times of the first and the last record.
struct TRecordSpan {
    std::string FirstRecord;  // "yyyy/mm/dd hh:nn:ss"
    std::string LastRecord;
    std::uint64_t DurationTicks = 0;  // from the first record to the last, in ticks (TicksPerSecond)
};

struct TRecordingFacts {
    // Or why the records have no times to show.
    TResult<TRecordSpan> Times = TFault(std::string());
    std::vector<TChannelStatistics> Channels;
};

// The facts without the channels' statistics: the record times alone.
TRecordingFacts RecordingTimes(const THisData& data, const TRecordSelection& selection);

TResult<TRecordingFacts> GatherRecordingFacts(const THisData& data, const TRecordSelection& selection);

// Seconds given in ticks of 1/256 s as a plain decimal: "3599", "0.5", "0.00390625".
std::string SecondsText(std::uint64_t ticks);
// The same as a clock reads it, in the user's language, the largest unit
// first: "59 min 59 s", "1 d 2 h 0 min 5.5 s".
std::string ClockDuration(std::uint64_t ticks);
// A recording's duration as --info and the look at a recording show it, in
// the user's language: "59 s", or from a minute on "3599 s (59 min 59 s)".
std::string DurationShown(std::uint64_t ticks);

// A value as the table shows it, without the padding; a value the table
// leaves empty as "%.6g" would show it ("1e+15", "inf"), and "-" for none.
std::string ValueShown(double value);

// The header's facts as --info and the look at a recording show them, in
// the user's language; counts in plain digits ("1048575", --info's) or
// grouped ("1,048,575", the window's).
enum class TDigits { Plain, Grouped };

// The first record's time as "Rec Time" shows it, or why it has none (a
// start date or time that does not exist).
TResult<std::string> StartText(const THisHeader& header);
// That time, or "impossible (why)".
std::string StartShown(const TResult<std::string>& start);
// The interval in seconds and in the file's ticks: "0.5 s (128/256 s)".
std::string IntervalShown(const THisHeader& header);
// "3600 per channel".
std::string SamplesShown(std::uint32_t samples, TDigits digits);
// The size of the recording's plain table: "262994 bytes".
std::string TableSizeShown(const THisHeader& header, TDigits digits);
// A channel's low or high limit, to the nine digits that give back the
// float the file stores.
std::string LimitShown(float limit);

}  // namespace conversion
