// The one way every face asks for a conversion: a request says what is
// asked, PlanRun says what will be written and what is refused before
// anything is touched, and Run carries the plan out, one table after the
// other, and says what became of each.
//
//   const auto plan = conversion::PlanRun(request);
//   if (!plan) ...                     // the files cannot be joined
//   for (const TPlannedTable& table : plan->Tables)
//       if (table.Refusal) ...         // not written; nothing is touched
//   const TRunResult result = conversion::Run(*plan, events);
//
// What may be replaced is decided here, once: only a table (a dBase table,
// CSV text or a workbook his2dbf wrote) takes the place of a file that is
// there. A recording, a letter or a folder that bears a table's name is left
// as it is.
#pragma once

#include "ChartSvg.h"
#include "Conversion.h"
#include "TableConversion.h"
#include "TableShape.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace conversion {

// Where a request's tables go.
enum class TRunTarget {
    Table,   // the one history file into the table Table
    Folder,  // each history file into a table of its own name in Folder
    Joined,  // all history files joined in time order into the table Table
};

struct TRunRequest {
    std::vector<std::string> Histories;
    TRunTarget Target = TRunTarget::Table;
    // Table and Joined: the table's path; empty while it is not named yet,
    // and the plan then only looks at the recordings.
    std::string Table;
    // Folder: the folder of the tables; empty: each beside its history file.
    std::string Folder;
    TTableShape Shape;
    // A chart of the recording (of the joined one for Joined) to write as
    // an SVG file once the table is in place, or alone when no table is
    // named: `ChartWidth` pixels wide, of the shape's time range and
    // channels. Empty: none.
    std::string Chart;
    int ChartWidth = DefaultChartWidth;
    // The chart's SVG text when the face has drawn it already (the look at
    // a recording); empty: the run draws it.
    std::string ChartText;
};

// One table of the plan (with a split shape, its parts).
struct TPlannedTable {
    // The recording: one history file, or the files to join.
    std::vector<std::string> Histories;
    std::string Table;
    // What it will hold; nothing when the recording cannot be read or
    // converted, which the run then says in its turn.
    std::optional<TTableCount> Count;
    // The records of the recording, when it could be read.
    std::optional<std::uint64_t> Recorded;
    // Why the recording cannot be read or converted (empty when it can, or
    // when its start date or time is impossible, which the run throws).
    std::string Unreadable;
    // Why the table is not written (a fault of kind Refused, whose cause
    // says why: "<t.dbf> is there and is not a dBase table; ..."; it names
    // no history file, which a batch's line puts in front): nothing is
    // touched. The recording is not read for a table of a batch that an
    // earlier history file of the batch has too.
    std::optional<TFault> Refusal;
    // What the join of the recording's files found (overlaps, gaps longer
    // than twice the larger interval, a channel whose scale changes).
    std::vector<std::string> Notes;
    // The table's name is that of the other format (".csv" for a dBase
    // table ...); the format it names.
    std::optional<TTableFormat> NamedFormat;

    // The first history file, which the table is named after.
    const std::string& History() const { return Histories.front(); }
    // Why the table gets no records: the recording has none, or the table
    // options choose none of them.
    enum class TNoRecords { Some, NoneRecorded, NoneChosen };
    TNoRecords NoRecords() const {
        if (!Count || Count->Rows > 0) return TNoRecords::Some;
        return Recorded && *Recorded > 0 ? TNoRecords::NoneChosen : TNoRecords::NoneRecorded;
    }
    // A table (or the largest part) holds more records than a spreadsheet
    // shows; a workbook puts them on further sheets.
    bool LongerThanSpreadsheets(const TTableShape& shape) const {
        return Count && Count->LargestTable > SpreadsheetRows && shape.Format != TTableFormat::Xlsx;
    }
    // The first table written: the table, or its first part.
    std::string FirstTable(const TTableShape& shape) const;
    // Every file it writes: the table, or each of its parts (when they
    // could be counted).
    std::vector<std::string> Targets(const TTableShape& shape) const;
};

// The chart of the plan.
struct TPlannedChart {
    std::string Path;
    // Why it is not written (it would replace a history file, the table
    // or a file that is not a chart): then nothing of the run is.
    std::optional<TFault> Refusal;
};

struct TRunPlan {
    TRunRequest Request;
    std::vector<TPlannedTable> Tables;  // in the order they are written
    std::optional<TPlannedChart> Chart;

    // A history file cannot be read or converted (the first, when so).
    const TPlannedTable* FirstUnreadable() const;
};

// What a request will write, or why it cannot be planned at all (files
// that cannot be joined: the first that does not fit, and why). Reads the
// recordings' headers (and joins a Joined request's); writes nothing.
TResult<TRunPlan> PlanRun(const TRunRequest& request);

// What a run tells while it goes on. All are called on the caller's thread
// and may be left empty.
struct TRunEvents {
    std::function<void(bool visible)> ShowGauge;
    std::function<void(int percent)> SetPercent;  // of the table being written, 0-100
    // Asked between pieces of records and between tables; true stops the
    // run cleanly: the table being written is left as it was and the
    // tables not begun are not touched.
    std::function<bool()> StopRequested;
    // What the run waits for while another run writes into the folder;
    // empty once the wait is over.
    std::function<void(const std::string& text)> ShowWaiting;
    // What the run did beside its tables (the join's notes, older parts of
    // a split table removed).
    std::function<void(const std::string& text)> ShowNote;
    // A table of the plan is begun (not a refused one), and how it ended.
    std::function<void(std::size_t table)> TableBegins;
    std::function<void(std::size_t table, const TTableEnd& end)> TableEnds;
};

struct TRunResult {
    // How each table ended, in the plan's order (a refused one with its
    // refusal); the tables after a stop are not there.
    std::vector<TTableEnd> Tables;
    // How the chart ended; nothing when none was asked for, or when it was
    // not begun: a table before it failed or the run stopped.
    std::optional<TTableEnd> Chart;
    std::size_t Converted = 0;  // tables
    std::size_t Failed = 0;     // tables, the refused ones too
    bool Stopped = false;

    // Every table is in place, and the chart when one was asked for.
    bool AllWritten() const { return !Stopped && Failed == 0 && (!Chart || *Chart); }
};

// Writes one planned table; tests put another in its place.
using TTableRunner =
    std::function<TTableEnd(const TRunPlan& plan, const TPlannedTable& table, const TConversionReport& report)>;
TTableEnd RunPlannedTable(const TRunPlan& plan, const TPlannedTable& table, const TConversionReport& report);

// Carries out `plan`: its tables, then its chart. A refused chart stops
// the run before anything is written, and the chart is drawn only once
// every table is in place. A table whose start date or time is impossible
// throws EConvertError out of a plan of one table (after the run has
// cleaned up after itself), as the recorder's own run does; in a batch
// (a Folder request) that table fails with the error as its cause, and so
// does one that raises anything else, and the rest go on.
TRunResult Run(const TRunPlan& plan, const TRunEvents& events, const TTableRunner& runner = RunPlannedTable);

// The message of a table of a batch not converted because an earlier
// history file of the batch (`earlier`) has the same table.
std::string SameTableCause(const std::string& earlier, const std::string& table);

}  // namespace conversion
