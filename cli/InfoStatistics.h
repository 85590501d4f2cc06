// The lines --info prints about the readings, under those about the header,
// and the form of every labelled line of its text.
#pragma once

#include "RecordingFacts.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace cli {

void PrintRecordingFacts(const conversion::TRecordingFacts& facts, std::FILE* out);

// The labels of --info's lines.
enum class TInfoLabel {
    Channels, Start, Interval, Samples, TableSize, First, Last, Duration, Writes,
    File, Records, Note  // of --info --merge
};

// A line of --info's text: "  ", the label in the user's language, the
// value from the column where every line's value begins (as the widest
// label needs, and at least the 15th), and the line's end.
std::string InfoLine(TInfoLabel label, const std::string& value);
// The same for a line about channel `number` (from 1), labelled "CH n".
std::string ChannelLine(int number, const std::string& value);

}  // namespace cli
