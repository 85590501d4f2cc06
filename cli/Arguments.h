// The command line of his2dbf.
#pragma once

#include "ShapeOptions.h"
#include "ViewOptions.h"

#include <string>
#include <vector>

namespace cli {

struct TArguments {
    enum class TMode { Convert, Info, Help, Version } Mode = TMode::Convert;
    bool Quiet = false;
    std::string OutputFolder;         // -o DIR: convert many files into DIR
    std::vector<std::string> Inputs;  // history files
    std::string Output;               // the table of a single conversion or of a join, or empty
    bool Merge = false;               // --merge: one table from all inputs, joined in time order
    TShapeOptions Shaping;            // what goes into the tables
    TViewOptions View;                // --json, --chart, --chart-width
};

// Parses argv; a fault is a usage error.
conversion::TResult<TArguments> ParseArguments(const std::vector<std::string>& args);

// The table the command line converts `historyPath` into: OUT.dbf when it is
// named, otherwise the table named after it, beside it or in -o DIR, with the
// name the table's shape gives it.
std::string TableOf(const TArguments& arguments, const std::string& historyPath);

// The usage summary --help shows, in the user's language; UsageLines() is
// its first lines, the forms of the command, which a usage error shows.
std::string UsageText();
std::string UsageLines();

}  // namespace cli
