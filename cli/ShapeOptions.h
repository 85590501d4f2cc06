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
};

// Takes args[i] (and its value, advancing i) when it is a shaping option:
// 1 when taken, 0 when args[i] is none of them, -1 on a bad value, with
// `error` naming the option.
int ParseShapeOption(const std::vector<std::string>& args, std::size_t& i, TShapeOptions& options, std::string& error);
// Checks the options against each other once all are read and fills in the
// defaults that depend on others; false with `error` when they do not fit.
bool FinishShapeOptions(TShapeOptions& options, std::string& error);

// Why a table named `tablePath` cannot be written in the shape's format:
// its extension names the other one (".dbf" for CSV text, ".csv" for a
// dBase table, in any case), which the programs that open it go by. Empty
// when it can; any other extension, or none, goes with either format.
std::string FormatClash(const std::string& tablePath, const conversion::TTableShape& shape);

// The usage summary of these options, after UsageText, in the user's
// language.
std::string ShapeUsageText();

}  // namespace cli
