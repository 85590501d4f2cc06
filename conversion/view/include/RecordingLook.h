// A look at a recording as a window shows it: what --info tells (its
// record times and each channel's statistics) and its chart, gathered in
// one pass over each channel's readings, a window of readings at a time, so
// that any length costs the same memory. The pass tells how far it is and
// can be stopped between two windows of readings.
#pragma once

#include "Chart.h"
#include "RecordingFacts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace conversion {

struct TRecordingLook {
    TRecordingFacts Facts;
    bool HasChart = false;  // false when the records have no times to draw them at (Facts.Times)
    TChart Chart;
};

// `going(done, total)` is asked after each window of readings with the
// readings read so far and the readings to read; false stops the pass.
using TLookProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The look at the selected records and channels, with a chart `chartWidth`
// pixels wide headed by `title`; nothing when `going` stopped it, or why the
// readings could not be read.
TResult<std::optional<TRecordingLook>> LookAtRecording(const THisData& data, const TRecordSelection& selection, int chartWidth,
                             const std::string& title, const TLookProgress& going);

}  // namespace conversion
