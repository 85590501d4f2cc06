// his2dbf --info --merge: what one table from several history files,
// their records joined in time order, would hold.
#pragma once

#include "Arguments.h"

#include <cstdio>

namespace cli {

// The joined recording's figures and the notes of the join, written
// nothing; false (with the message on `err`) when a file cannot be read or
// does not fit.
bool PrintMergeInfo(const TArguments& arguments, std::FILE* out, std::FILE* err);

}  // namespace cli
