/*
 * Reads the view options one argument at a time into a TViewOptions, then checks them against the
 * rest of the command line. The check has to wait until everything is read, since --json may stand
 * before --info.
 */
#include "ViewOptions.h"

#include "base/Translation.h"

#include <charconv>

namespace cli {

using base::TDone;
using base::TFault;
using base::TResult;

TResult<bool> TakeViewOption(const std::vector<std::string>& args, std::size_t& i, TViewOptions& view) {
    const std::string& arg = args[i];
    if (arg == "--json") {
        view.Json = true;
        return true;
    }
    if (arg != "--chart" && arg != "--chart-width") return false;
    // An empty value counts as missing, because an empty view.Chart means that no chart is wanted.
    if (i + 1 == args.size() || args[i + 1].empty()) return TFault(arg == "--chart" ? Tr("--chart needs the name of an SVG file") : Tr("--chart-width needs a number of pixels"));
    const std::string& value = args[++i];
    if (arg == "--chart") {
        view.Chart = value;
        return true;
    }
    int width = 0;
    // from_chars stops at the first character that does not fit, so `end` must also be the value's
    // end: "800px" yields 800 but is refused.
    const auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), width);
    if (failed != std::errc{} || end != value.data() + value.size() || width < conversion::MinChartWidth ||
        width > conversion::MaxChartWidth) {
        return TFault(Tr("--chart-width takes a whole number of pixels from %d to %d, not \"%s\"", conversion::MinChartWidth,
                   conversion::MaxChartWidth, value));
    }
    view.ChartWidth = width;
    return true;
}

TDone CheckViewOptions(const TViewOptions& view, bool info, std::size_t inputs) {
    if (view.Json && !info) return TFault(Tr("--json goes with --info"));
    if (!view.Chart.empty() && info) return TFault(Tr("--info writes nothing; draw the chart without it"));
    if (!view.Chart.empty() && inputs > 1) return TFault(Tr("--chart draws one history file"));
    return {};
}

}  // namespace cli
