// A conversion into a shaped table (a time range, some channels, buckets,
// parts, CSV text, portable names): the one run of every conversion, the
// plain table being the one of the default shape. The table is written
// through a temporary file in its folder, forced onto the disk and renamed
// into place when complete. The parts of a split table are one result: all
// are written first and then put in place together.
#pragma once

#include "Conversion.h"
#include "HisFile.h"
#include "TableShape.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace conversion {

// What a shaped conversion of a history file writes.
struct TTableCount {
    std::vector<int> Channels;  // the kept channels' recording numbers
    std::uint64_t Rows = 0;     // records of all tables together
    std::uint64_t Tables = 1;
    std::uint64_t LargestTable = 0;  // records of the largest one
};
// Or why it cannot be made (a channel the file does not have). Throws
// EConvertError when the start date or time is impossible.
TResult<TTableCount> CountRows(const THisData& data, const TTableShape& shape);
// The same for the history file at `historyPath`, read for its header: what
// the conversion will write, or why the file cannot be read or converted.
TResult<TTableCount> CountRowsOf(const std::string& historyPath, const TTableShape& shape);

// Converts `historyPath` into the table `tablePath`, or with shape.SplitRows
// into its parts (TablePartPath). The outcome is shown through
// report.ShowMessage, one line per table written; a failure's cause says
// which parts, if any, are new. With report.MayReplace, parts of the
// same name beyond the new ones that it lets go are removed once the new
// ones are in place (report.ShowNote names them). An impossible start date
// or time is thrown as EConvertError.
TConversionOutcome RunConversion(const std::string& historyPath, const std::string& tablePath,
                                       const TTableShape& shape, const TConversionReport& report);
// The same, its end returned rather than shown (as ConvertPlain).
TTableEnd ConvertRecording(const std::string& historyPath, const std::string& tablePath, const TTableShape& shape,
                        const TConversionReport& report);

}  // namespace conversion
