// his2dbf --info --json: the facts of --info as one JSON object on one line,
// for scripts.
#pragma once

#include "HisFile.h"
#include "RecordingFacts.h"

#include <cstdio>
#include <optional>
#include <string>

namespace cli {

// `start` is the first record's time, none when it is impossible.
void PrintHistoryJson(const std::string& path, const conversion::THisData& data, const std::optional<std::string>& start,
                      const TRecordingFacts& facts, std::FILE* out);

// `text` as a JSON string, quotes included; bytes that are not UTF-8 become
// U+FFFD.
std::string JsonString(const std::string& text);

}  // namespace cli
