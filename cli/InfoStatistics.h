// The lines --info prints about the readings, under those about the header.
#pragma once

#include "RecordingFacts.h"

#include <cstdio>
#include <string>

namespace cli {

void PrintRecordingFacts(const TRecordingFacts& facts, std::FILE* out);

// A value as the table shows it, without the padding; a value the table
// leaves empty as "%.6g" would show it ("1e+15", "inf"), and "-" for none.
std::string ValueShown(double value);

}  // namespace cli
