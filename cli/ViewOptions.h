// The options that show a recording rather than convert it: --json (with
// --info), --chart FILE.svg and --chart-width N.
#pragma once

#include "Chart.h"

#include <cstddef>
#include <string>
#include <vector>

namespace cli {

struct TViewOptions {
    bool Json = false;      // --info as one JSON object per history file
    std::string Chart;      // the chart's SVG file, or empty
    int ChartWidth = conversion::DefaultChartWidth;  // pixels
};

// Takes args[i] (and its value, moving i past it) when it is one of the
// view options: true when taken, false when args[i] is none of them; a
// fault names the option with a bad value.
conversion::TResult<bool> TakeViewOption(const std::vector<std::string>& args, std::size_t& i, TViewOptions& view);

// Done when the view options fit the rest of the command line: --json
// needs --info, --chart draws one history file and writes nothing with
// --info. Otherwise what does not fit.
conversion::TDone CheckViewOptions(const TViewOptions& view, bool info, std::size_t inputs);

}  // namespace cli
