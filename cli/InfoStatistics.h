// The lines --info prints about the readings, under those about the header.
#pragma once

#include "RecordingFacts.h"

#include <cstdio>
#include <string>

namespace cli {

void PrintRecordingFacts(const conversion::TRecordingFacts& facts, std::FILE* out);

}  // namespace cli
