// his2dbf converting: what the arguments ask for as one request (a table,
// a folder of tables, one table joined from all), its plan and its run,
// with what the user sees of each table on standard output and error.
#pragma once

#include "Arguments.h"
#include "RunPlan.h"

#include <cstdio>

namespace cli {

// What the arguments ask for.
conversion::TRunRequest RequestOf(const TArguments& arguments);

// Runs `plan` and prints what became of each table: the notes before it,
// the success message on `out` (unless quiet), a refusal or a failure with
// its cause on `err`; in a batch (a folder) a failure line names its input
// and a stop the count so far. An error that a run of one table raises is
// reported with its file's name.
conversion::TRunResult RunPrinted(const conversion::TRunPlan& plan, bool quiet, std::FILE* out, std::FILE* err,
                                  const conversion::TTableRunner& runner = conversion::RunPlannedTable);

// Converts what the arguments name; returns the exit status.
int ConvertFiles(const TArguments& arguments);

}  // namespace cli
