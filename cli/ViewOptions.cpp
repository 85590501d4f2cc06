#include "ViewOptions.h"

#include "host/Translation.h"

#include <charconv>

namespace cli {

TOptionTaken TakeViewOption(const std::vector<std::string>& args, std::size_t& i, TViewOptions& view,
                            std::string& error) {
    const std::string& arg = args[i];
    if (arg == "--json") {
        view.Json = true;
        return TOptionTaken::Taken;
    }
    if (arg != "--chart" && arg != "--chart-width") return TOptionTaken::NotThis;
    if (i + 1 == args.size() || args[i + 1].empty()) {
        error = arg == "--chart" ? Tr("--chart needs the name of an SVG file")
                                 : Tr("--chart-width needs a number of pixels");
        return TOptionTaken::Refused;
    }
    const std::string& value = args[++i];
    if (arg == "--chart") {
        view.Chart = value;
        return TOptionTaken::Taken;
    }
    int width = 0;
    const auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), width);
    if (failed != std::errc{} || end != value.data() + value.size() || width < conversion::MinChartWidth ||
        width > conversion::MaxChartWidth) {
        error = Tr("--chart-width takes a whole number of pixels from %d to %d, not \"%s\"", conversion::MinChartWidth,
                   conversion::MaxChartWidth, value);
        return TOptionTaken::Refused;
    }
    view.ChartWidth = width;
    return TOptionTaken::Taken;
}

bool CheckViewOptions(const TViewOptions& view, bool info, std::size_t inputs, std::string& error) {
    if (view.Json && !info) {
        error = Tr("--json goes with --info");
    } else if (!view.Chart.empty() && info) {
        error = Tr("--info writes nothing; draw the chart without it");
    } else if (!view.Chart.empty() && inputs > 1) {
        error = Tr("--chart draws one history file");
    } else {
        return true;
    }
    return false;
}

}  // namespace cli
