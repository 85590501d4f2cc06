// A recording drawn as a chart: its envelope in pixel columns, its time
// axis and its scales, as the SVG text of one picture.
#pragma once

#include "HisFile.h"
#include "RecordSelection.h"

#include <string>
#include <variant>

namespace conversion {

constexpr int DefaultChartWidth = 1200;
constexpr int MinChartWidth = 400;
constexpr int MaxChartWidth = 10'000;  // keeps the picture, and the memory it takes, bounded

// The chart of the selected records and channels, `width` pixels wide,
// headed by `title` (UTF-8) and the times of the first and last record.
std::variant<std::string, THisFault> DrawChart(const THisData& data, const TRecordSelection& selection, int width,
                                               const std::string& title);

}  // namespace conversion
