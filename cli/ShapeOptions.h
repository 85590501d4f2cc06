// The table-shaping options of his2dbf: --from, --to, --channels, --every,
// --agg, --split-rows, --format, --delimiter, --decimal-comma, --iso-time,
// --names.
#pragma once

#include "TableShape.h"

#include <string>
#include <vector>

namespace cli {

struct TShapeOptions {
    conversion::TTableShape Shape;
    bool DelimiterGiven = false;
    bool AggregateGiven = false;
    std::string FromGiven, ToGiven;  // --from and --to as given
};

// Takes args[i] (and its value, advancing i) when it is a shaping option:
// true when taken, false when args[i] is none of them; a fault names the
// option with a bad value.
conversion::TResult<bool> TakeShapeOption(const std::vector<std::string>& args, std::size_t& i,
                                          TShapeOptions& options);
// Checks the options against each other once all are read and fills in the
// defaults that depend on others; a fault says what does not fit.
conversion::TDone FinishShapeOptions(TShapeOptions& options);

// Done when a table named `tablePath` can be written in the shape's format;
// otherwise why not: its extension names another format (".dbf", ".csv" or
// ".xlsx", in any case), which the programs that open it go by. Any other
// extension, or none, goes with either format.
conversion::TDone FormatFits(const std::string& tablePath, const conversion::TTableShape& shape);

// The usage summary of these options, after UsageText, in the user's
// language.
std::string ShapeUsageText();

}  // namespace cli
