// The chart of a recording joined from several history files, joined as a
// table of them is (MergedConversion.h): the same picture as one file's
// (Chart.h), its records placed by their times, so that a break between two
// files stays empty and files with different intervals keep their own.
// The files are read one at a time and the picture's memory is the
// envelope's, however many files and records there are.
#pragma once

#include "ChartSvg.h"
#include "MergeSummary.h"
#include "TableShape.h"

#include <string>
#include <vector>

namespace conversion {

struct TMergedChart {
    TMergeSummary Summary;  // the join's files in time order and its notes
    TChart Chart;
};

// The chart of the records within the shape's time range and of its
// channels (its buckets do not change the picture), `width` pixels wide.
// A channel whose scale changes between the files is drawn on one scale
// from the lowest to the highest of their limits, each file's readings
// placed on it by their own file's scale. Or the message that stops the
// chart: the first file that cannot be read, does not fit or changed
// meanwhile, and why.
TResult<TMergedChart> MergedChartOf(const std::vector<std::string>& historyPaths, const TTableShape& shape, int width);

// The chart's title: the name of the first file in time order, and how many
// more there are ("A.HIS + 2 more").
std::string MergedChartTitle(const std::vector<std::string>& inputs);

}  // namespace conversion
