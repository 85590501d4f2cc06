// What goes into a table when the user asks for less or other than the
// whole recording: a time range, some of the channels, one record per time
// bucket, parts of at most N records, CSV text or a workbook in place of the
// dBase table, field names that every reader takes as they are. The default shape is the
// plain table.
#pragma once

#include "DateTime.h"
#include "FieldNames.h"
#include "base/Fault.h"

#include <cstdint>
#include <string>
#include <vector>

namespace conversion {

enum class TAggregate { Mean, Min, Max, First, Last };
enum class TTableFormat { Dbf, Csv, Xlsx };  // Xlsx: an Office Open XML workbook

// Times are whole seconds counted from 1899-12-30 00:00:00, the date-time
// values' day 0: what a record's time text shows, seconds and all.
struct TTableShape {
    bool HasFrom = false;
    bool HasTo = false;
    std::int64_t FromSecond = 0;  // records with FromSecond <= time < ToSecond
    std::int64_t ToSecond = 0;
    std::vector<int> Channels;     // recording numbers from 1, ascending, no repeats; empty: all
    // Channels are those to keep where the recording has them (the window's
    // boxes: an unticked channel is left out), rather than an exact list of
    // which each must be there.
    bool WhereRecorded = false;
    std::int64_t EverySeconds = 0;  // bucket length; 0: every record as it is
    TAggregate Aggregate = TAggregate::Mean;
    std::uint64_t SplitRows = 0;  // records per part; 0: one table
    TTableFormat Format = TTableFormat::Dbf;
    char Delimiter = ',';  // CSV field separator
    bool DecimalComma = false;
    bool IsoTime = false;  // "yyyy-mm-ddThh:nn:ss" in place of "yyyy/mm/dd hh:nn:ss"
    TFieldNames Names = TFieldNames::Recorder;

    // True when the table is the plain conversion's, byte for byte.
    bool IsPlain() const;
};

// The recording numbers of the channels that a table of this shape keeps
// from a recording of `channels` channels, or why there is no such table (a
// channel the recording does not have; with WhereRecorded, none of them).
TResult<std::vector<int>> KeptChannels(int channels, const TTableShape& shape);

// A bucket never crosses midnight, so its length is at most a day.
constexpr std::int64_t MaxBucketSeconds = SecondsPerDay;
constexpr std::int64_t MaxBucketHours = MaxBucketSeconds / 3600;
static_assert(MaxBucketSeconds % 3600 == 0);
// Spreadsheets show this many data rows below the header row and drop the
// rest: a sheet has 1,048,576 rows. A workbook's sheet holds as many.
constexpr std::uint64_t SpreadsheetRows = 1'048'575;

// The start of the bucket that holds `second`: buckets start at whole
// multiples of `every` counted from that day's midnight; the last bucket of
// a day whose length does not divide the day is cut short at midnight.
std::int64_t BucketStart(std::int64_t second, std::int64_t every);

// Part `part` (from 1) of a split table: "-" and the number put before the
// name's extension ("run.dbf" gives "run-1.dbf"), or at its end.
std::string TablePartPath(const std::string& tablePath, std::uint64_t part);

}  // namespace conversion
