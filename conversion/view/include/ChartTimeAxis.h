// The ticks of a chart's time axis: on whole multiples of a clock step
// counted from midnight (or of whole days), as far apart as their labels
// need, labelled hh:mm:ss, hh:mm or with the date as the span asks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace conversion {

struct TTimeTick {
    double Position = 0;  // from 0 at the start of the axis to 1 at its end
    std::string Label;    // "hh:mm:ss", "hh:mm" or "yyyy/mm/dd"
    // Under a time label: the date, on the first tick and where a day
    // begins; empty elsewhere.
    std::string Date;
};

// Ticks for an axis of `width` pixels from the whole millisecond `firstMs`
// (counted as the table's times are, from 1899/12/30 00:00:00) over
// `spanMs` milliseconds. An axis without length has one tick, at the start.
std::vector<TTimeTick> TimeTicks(std::int64_t firstMs, double spanMs, double width);

}  // namespace conversion
