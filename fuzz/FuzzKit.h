// What the fuzz targets share: a scratch folder of their own, file bytes,
// the table shape an input asks for, and the way a broken expectation is
// reported (as a crash, which the fuzzer keeps with its input).
#pragma once

#include "TableShape.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fuzz {

// A fresh folder under $TMPDIR (or /tmp), as an absolute path without links;
// removed with its contents when the process exits normally.
const std::string& ScratchFolder();

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadFile(const std::string& path);
// Names of the entries in a folder, sorted.
std::vector<std::string> Entries(const std::string& folder);

std::uint32_t Le32(const unsigned char* bytes);

// A history file without channels declares up to 2^32 records in 32 bytes.
// Such a file is fine but makes a table too large to fuzz with: true for
// one of more than 1,024 records, unless its start date or time is
// impossible or its records run past the year 9999 (it is then refused
// before anything is written).
bool MakesLargeTable(const std::vector<unsigned char>& his);

// Reports go to the standard error the process started with, even after
// the target's own standard error is closed (libFuzzer's -close_fd_mask=2):
// call it before that, from LLVMFuzzerInitialize.
void KeepReportChannel();
[[noreturn]] void Broken(const std::string& what);

// The second, counted from day 0, that the start time in a history file's
// header shows; none when the file is too short or the date is impossible.
std::optional<std::int64_t> StartSecond(const std::vector<unsigned char>& his);

// A table shape and the ways to end its run early, read from the first
// ShapeBytes bytes of an input:
//   0      flags: 1 --from, 2 --to, 4 CSV, 8 decimal comma, 16 ISO time,
//          32 portable names, 64 channels chosen, 128 a delimiter given
//   1-2    --from, seconds after the recording's start (signed)
//   3-4    --to, likewise
//   5-6    the chosen channels, bit n-1 for channel n
//   7      --every: 0 none, 1-199 seconds, 200-255 one of longer buckets
//   8      the aggregate (mod 5)
//   9-10   --split-rows (0: none)
//   11     the delimiter: any character the command line takes
//   12     bytes the disk has room for, in 32s (0: no limit)
//   13     the stop request that is answered yes, counting from 1 (0: none)
// The shape is one the command line can give (the options' defaults filled
// in as it fills them).
constexpr std::size_t ShapeBytes = 14;
struct TShapeInput {
    conversion::TTableShape Shape;
    std::uint64_t Room = 0;   // 0: no limit
    unsigned StopAt = 0;      // 0: never
};
TShapeInput ReadShape(const unsigned char* bytes, const std::optional<std::int64_t>& start);

}  // namespace fuzz
