// One table from several history files: their records joined in time order
// into one recording, then shaped and written as a single file's would be.
//
// - The files are taken in the order of their first record's time; files
//   that start at the same time keep the order they were given in.
// - Every file keeps as many channels (after the shape's choice of them) as
//   the first; each file's readings take their own file's scales.
// - Where a file starts at or before the last record taken so far, its
//   records up to and including that time are skipped: the earlier file
//   wins, so a recording exported twice is there once.
// - Each file keeps its own record times; no record is invented in a gap.
// What the join skipped or found (overlaps, gaps longer than twice the
// larger interval, a channel whose scale changes) is told in notes.
#pragma once

#include "Conversion.h"
#include "MergeSummary.h"
#include "TableConversion.h"
#include "TableShape.h"

#include <string>
#include <vector>

namespace conversion {

// Or the message that stops the join: the first file that cannot be read
// or does not fit, and why.
TResult<TMergeSummary> SummariseMerge(const std::vector<std::string>& historyPaths, const TTableShape& shape);

// What the table of the joined recording holds, as CountRows tells it
// for one file, or the message that stops the join.
// With `notes`, the notes of the join go there.
TResult<TTableCount> CountMergedRows(const std::vector<std::string>& historyPaths, const TTableShape& shape,
                                      std::vector<std::string>* notes = nullptr);

// Joins `historyPaths` into the table `tablePath` (or its parts), written
// as RunConversion writes one file's. The notes are shown through
// report.ShowNote before the run begins; a file that cannot be read or does
// not fit stops it before anything is written, shown through
// report.ShowMessage.
TConversionOutcome RunMergedConversion(const std::vector<std::string>& historyPaths, const std::string& tablePath,
                                       const TTableShape& shape, const TConversionReport& report);
// The same, its end returned rather than shown (as ConvertPlain), and its
// notes left to the plan (CountMergedRows).
TTableEnd ConvertJoined(const std::vector<std::string>& historyPaths, const std::string& tablePath,
                        const TTableShape& shape, const TConversionReport& report);

}  // namespace conversion
