// his2dbf --chart FILE.svg: a history file drawn as a chart into an SVG
// file, put in place the way a table is.
#pragma once

#include "Arguments.h"
#include "RecordSelection.h"
#include "TableShape.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace cli {

struct TChartRequest {
    std::string History;
    // The files of a recording joined from several (--merge), drawn instead
    // of History as the table of them is joined, shaped by Shape's time
    // range and channels; empty: History alone.
    std::vector<std::string> Joined;
    conversion::TTableShape Shape;
    std::string Chart;  // the SVG file
    int Width = 0;      // pixels
    bool Quiet = false;  // no message on success
    // The table written beside it in the same run, or empty: the chart must
    // not take its place.
    std::string Table;
    // The records and channels drawn (--from, --to and --channels choose
    // them as they do a table's), or why the recording has none of those
    // asked for; empty: the whole recording.
    std::function<conversion::TResult<conversion::TRecordSelection>(const conversion::THisData&)>
        Select;
};

// The chart that the command line asks for: of its one history file, or of
// the recording joined from its files with --merge, beside the table when
// one is named (OUT.dbf, -o DIR or --merge OUT), alone otherwise.
TChartRequest ChartRequestFor(const TArguments& parsed);

// False, with the reason on stderr, when the chart would replace a history
// file or the table.
bool ChartMayBeWritten(const TChartRequest& request);

enum class TChartResult { Drawn, Failed, Stopped };

// Draws the chart and prints the outcome: the success on stdout (unless
// Quiet), a failure on stderr. A stop signal (faces/StopSignals.h) that came
// before the chart is put in place leaves the one there as it was.
TChartResult DrawChartFile(const TChartRequest& request);

// Done when the chart may be written to its path; otherwise why not: it
// would replace a history file or the table of the same run, or a file
// there is not a chart.
conversion::TDone ChartPathIsFree(const TChartRequest& request);

}  // namespace cli
