#include "ChartTimeAxis.h"

#include "DateTime.h"

#include <cmath>

namespace conversion {
namespace {

constexpr std::int64_t Second = 1000, Minute = 60 * Second, Hour = 60 * Minute, Day = MsPerDay;

// Each divides a day, or is a whole number of days.
constexpr std::int64_t Steps[] = {
    Second,      2 * Second,  5 * Second,  10 * Second, 15 * Second, 30 * Second, Minute,   2 * Minute,
    5 * Minute,  10 * Minute, 15 * Minute, 30 * Minute, Hour,        2 * Hour,    3 * Hour, 6 * Hour,
    12 * Hour,   Day,         2 * Day,     7 * Day,     14 * Day,    28 * Day,    56 * Day, 112 * Day,
    224 * Day,   448 * Day,   896 * Day,   1792 * Day,  3584 * Day,  7168 * Day};

// The room a label of each kind needs from one tick to the next, in pixels.
double LabelRoom(std::int64_t step) { return step < Minute ? 100 : step < Day ? 80 : 110; }

// The date or the clock time of the record time text, "yyyy/mm/dd hh:nn:ss".
std::string DateText(std::int64_t ms) { return FormatRecTime(ms).substr(0, 10); }
std::string TimeText(std::int64_t ms, std::size_t length) { return FormatRecTime(ms).substr(11, length); }

}  // namespace

std::vector<TTimeTick> TimeTicks(std::int64_t firstMs, double spanMs, double width) {
    if (!(spanMs > 0) || !(width > 0)) return {TTimeTick{0, TimeText(firstMs, 8), DateText(firstMs)}};
    std::int64_t step = Steps[std::size(Steps) - 1];
    for (const std::int64_t candidate : Steps) {
        if (static_cast<double>(candidate) / spanMs * width >= LabelRoom(candidate)) {
            step = candidate;
            break;
        }
    }
    const double end = static_cast<double>(firstMs) + spanMs;
    const double lastShown = static_cast<double>(FirstDayPastYear9999 * Day - Second);
    std::vector<TTimeTick> ticks;
    for (std::int64_t at = (firstMs + step - 1) / step * step;
         static_cast<double>(at) <= end && static_cast<double>(at) <= lastShown; at += step) {
        TTimeTick tick;
        tick.Position = static_cast<double>(at - firstMs) / spanMs;
        if (step >= Day) {
            tick.Label = DateText(at);
        } else {
            tick.Label = TimeText(at, step < Minute ? 8 : 5);
            if (ticks.empty() || at % Day == 0) tick.Date = DateText(at);
        }
        ticks.push_back(std::move(tick));
    }
    if (ticks.empty()) ticks.push_back(TTimeTick{0, TimeText(firstMs, 8), DateText(firstMs)});
    return ticks;
}

}  // namespace conversion
