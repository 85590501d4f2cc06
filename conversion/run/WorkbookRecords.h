// The plain table of a history file (every record, every channel) as a
// workbook: its columns, and its records as the rows of the sheets, read a
// piece at a time from the file like the table's own.
#pragma once

#include "ChannelText.h"
#include "HisFile.h"
#include "Workbook.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace conversion {

// The characters of a channel's widest value text (without its padding):
// that of its lowest or of its highest reading, as the value only rises or
// only falls with the reading.
std::size_t WidestValueText(float low, float high);

// "Rec Time" and "CH 1", "CH 2", ..., each as wide as its texts.
std::vector<TWorkbookColumn> RecordColumns(const THisData& data);

class TRecordSheets {
public:
    // `start` and `step` are date-time values: record k is at start + k × step.
    TRecordSheets(const THisData& data, double start, double step);
    ~TRecordSheets();

    // A source of the records' rows for each composing thread.
    TWorkbookJob::TNewRowSource Sources() const;

private:
    class TSource;

    const THisData& Data;
    double Start;
    double Step;
    // One per channel, shared by every thread (each makes its texts safely).
    std::vector<std::unique_ptr<TChannelText>> Values;
};

}  // namespace conversion
