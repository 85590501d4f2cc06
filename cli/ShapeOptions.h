// The table-shaping options of his2dbf: --from, --to, --channels, --every,
// --agg, --split-rows, --format, --delimiter, --decimal-comma, --iso-time,
// --names.
#pragma once

#include "TableShape.h"

#include <cstdint>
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

// The values, each parsed on its own; false when the text is not one.
// "YYYY/MM/DD hh:mm:ss", "YYYY-MM-DD hh:mm:ss", either with "T" for the space.
bool ParseTimeValue(const std::string& text, std::int64_t& second);
// "1,3-5": channel numbers 1-12, ascending, without repeats.
bool ParseChannelList(const std::string& text, std::vector<int>& numbers);
// "10s", "1min", "1h": whole seconds, at most a day.
bool ParseDuration(const std::string& text, std::int64_t& seconds);

// The default table name for the shape: ".csv" in place of ".dbf" for CSV.
std::string ShapedTablePath(const std::string& tablePath, const conversion::TTableShape& shape);

// Why a table named `tablePath` cannot be written in the shape's format:
// its extension names the other one (".dbf" for CSV text, ".csv" for a
// dBase table, in any case), which the programs that open it go by. Empty
// when it can; any other extension, or none, goes with either format.
std::string FormatClash(const std::string& tablePath, const conversion::TTableShape& shape);

extern const char* const ShapeUsageText;

}  // namespace cli
