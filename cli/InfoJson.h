// his2dbf --info --json: the facts of --info as one JSON object on one line,
// for scripts.
#pragma once

#include "HisFile.h"
#include "RecordingFacts.h"

#include <cstdio>
#include <string>

namespace cli {

// `start` is the first record's time.
void PrintHistoryJson(const std::string& path, const conversion::THisData& data, const std::string& start,
                      const conversion::TRecordingFacts& facts, std::FILE* out);

// The object of a history file that cannot be read or converted, whatever
// the cause: {"file":…,"error":…}, the cause as the failure message gives it.
void PrintHistoryJsonRefusal(const std::string& path, const std::string& cause, std::FILE* out);

// `text` as a JSON string, quotes included; bytes that are not UTF-8 become
// U+FFFD.
std::string JsonString(const std::string& text);

}  // namespace cli
