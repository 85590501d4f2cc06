// A chart's SVG text put in place of its file the way a table is: through a
// temporary file in its folder, forced to disk and renamed over it, and
// only ever over an SVG picture.
#pragma once

#include "Conversion.h"
#include "base/Fault.h"
#include "host/Host.h"

#include <string>

namespace conversion {

// True when the file begins as an SVG picture does: after a byte-order mark
// and white space, an XML declaration or the <svg> element itself.
bool IsChartFile(const host::TInputFile& file);

// True when `path` names nothing, or a file that begins as an SVG picture
// does. Anything else there (a recording, a table, a folder) is not to be
// replaced by a chart.
bool MayBeReplacedByChart(const std::string& path);

// Done when the chart of `historyPath` may be written to `chartPath`;
// otherwise why not: it would replace the history file, the temporary file
// of its folder or `tablePath` (the table of the same run, or empty), or a
// file there is not a chart.
TDone ChartPathIsFree(const std::string& historyPath, const std::string& chartPath, const std::string& tablePath);

// Puts `svg` in place of `chartPath`, or says why it is not in place (a
// cause for ChartErrorMessage), or that a stop came first (a fault of kind
// Stopped: the file there is as it was). Of `report` only StopRequested
// and ShowWaiting are used, while it waits for another run into the folder
// and just before the chart takes the place of the file there.
TDone PutChartInPlace(const std::string& chartPath, const std::string& svg,
                      const TConversionReport& report);

}  // namespace conversion
