// The values of a table's shape as a person types them: a time, a list of
// channels, a bucket length, what a bucket holds, a number of records, a
// format, a CSV separator. The command line's options and the window's
// table options read them with these functions, refuse a bad one in the
// same words, and show a shape's values back in the form they take.
#pragma once

#include "TableShape.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace conversion {

// "YYYY/MM/DD hh:mm:ss" or "YYYY-MM-DD hh:mm:ss", either with "T" for the
// space, or a date alone ("YYYY/MM/DD", "YYYY-MM-DD") for its 00:00:00: the
// second it names (TTableShape's count).
std::optional<std::int64_t> ParseShapeTime(const std::string& text);
// "1,3-5": channel numbers 1-12, given in any order; ascending, without
// repeats.
std::optional<std::vector<int>> ParseChannelList(const std::string& text);
// "10s", "1min", "1h": whole seconds from 1 s to a day.
std::optional<std::int64_t> ParseBucketLength(const std::string& text);
// "mean", "min", "max", "first", "last".
std::optional<TAggregate> ParseAggregate(const std::string& text);
// A whole number of records from 1 to 4294967295.
std::optional<std::uint64_t> ParseSplitRows(const std::string& text);
// "csv", "dbf" or "xlsx".
std::optional<TTableFormat> ParseTableFormat(const std::string& text);
// One ASCII character other than a quote or a line end; "tab" or "\t" for
// a tab.
std::optional<char> ParseDelimiter(const std::string& text);

// The kinds of value, for the words that refuse one.
enum class TShapeValue { Time, Channels, Every, Aggregate, SplitRows, Format, Delimiter, Names };

// What a value of `kind` must look like, as the refusal says it: "a time
// like \"2024/03/18 08:00:00\" (YYYY/MM/DD hh:mm:ss)".
std::string WantedShapeValue(TShapeValue kind);
// The refusal of `value` given for `field` (an option's name, a dialog's
// field): field: "value" is not <what it must be>.
std::string BadShapeValueMessage(const std::string& field, const std::string& value, TShapeValue kind);
// The refusal of a time range whose start (`from` given for `fromField`) is
// not before its end (`to` for `toField`), which would hold no record:
// fromField "from" is not before toField "to".
std::string EmptyRangeMessage(const std::string& fromField, const std::string& from, const std::string& toField,
                              const std::string& to);

// Values as the parsers above take them back.
std::string ShapeTimeText(std::int64_t second);              // "2024/03/18 08:00:00"
std::string ChannelListText(const std::vector<int>& numbers);  // "1,3-5"
std::string BucketLengthText(std::int64_t seconds);          // "90s", "10min", "1h"
std::string DelimiterText(char delimiter);                   // "tab", or the character
// The separator CSV text takes when none is given: ";" beside a decimal
// comma, "," otherwise.
char DefaultDelimiter(bool decimalComma);

}  // namespace conversion
