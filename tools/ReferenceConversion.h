// The plain reading of the conversion: the whole history file in memory, one
// "%12.4f" print per value, the calendar from the standard library. Slow and
// simple, kept as the reference the fast conversion is checked and
// benchmarked against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct TReferenceTable {
    std::vector<unsigned char> Bytes;  // the whole table, when it can be made
    std::string Fault;                 // otherwise why not ("cut", "channels", "date", "time", "range")
};

// Converts the bytes of a history file into the bytes of its table.
TReferenceTable ReferenceConversion(const std::vector<unsigned char>& his);

// The times of the first and the last record, as the table's "Rec Time"
// writes them without the padding ("yyyy/mm/dd hh:nn:ss"); otherwise why
// the records have none ("cut", "date", "time", "range", or "none" when
// there are no records).
struct TReferenceSpan {
    std::string First;
    std::string Last;
    std::string Fault;
};
TReferenceSpan ReferenceRecordSpan(const std::vector<unsigned char>& his);

// The 12 bytes a value is written as.
std::string ReferenceValueText(double value);

}  // namespace tools
