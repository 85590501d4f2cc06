// his2dbf --info --json: the facts of --info as one JSON object on one line,
// for scripts.
#pragma once

#include "HisFile.h"
#include "RecordingFacts.h"

#include <cstdio>
#include <string>

namespace cli {

void PrintHistoryJson(const std::string& path, const conversion::THisData& data, const TRecordingFacts& facts,
                      std::FILE* out);

// `text` as a JSON string, quotes included; bytes that are not UTF-8 become
// U+FFFD.
std::string JsonString(const std::string& text);

}  // namespace cli
