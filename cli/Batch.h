// his2dbf converting: one history file into one table, or many into a
// folder, with what the user sees of each on standard output and error.
#pragma once

#include "Arguments.h"
#include "Conversion.h"

#include <cstdio>
#include <functional>
#include <string>

namespace cli {

// The conversion itself; tests put another in its place.
using TRunner = std::function<conversion::TConversionOutcome(const std::string& history, const std::string& table,
                                                             const conversion::TConversionReport& report)>;

enum class TFileResult { Converted, Failed, Stopped };

// Converts `history` into `table` and prints the outcome: the success
// message on `out` (unless quiet), a failure with its cause on `err`. In a
// batch a failure line also names its input. Any error the run raises is
// reported with the file's name. Only a table replaces what is there: the
// run is told so, and `table` is looked at first unless the run writes the
// parts of a split table (`split`) in its place, which `run` looks at.
TFileResult ConvertOne(const std::string& history, const std::string& table, bool quiet, bool batch, std::FILE* out,
                       std::FILE* err, const TRunner& run = conversion::RunConversion, bool split = false);

// Converts what the arguments name; returns the exit status.
int ConvertFiles(const TArguments& arguments);

}  // namespace cli
