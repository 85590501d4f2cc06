// The part of a recording that a view of it takes (the statistics, the
// chart): a run of records and some of the channels, read a window of
// readings at a time so that any length costs the same memory.
#pragma once

#include "HisFile.h"
#include "TableShape.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace conversion {

struct TRecordSelection {
    std::uint32_t FirstRecord = 0;  // records [FirstRecord, FirstRecord + RecordCount)
    std::uint32_t RecordCount = 0;
    std::vector<int> Channels;  // numbers from 0, in the recording's order
};

// Every record and every channel.
TRecordSelection WholeRecording(const THisData& data);

// The records within the time range and the channels that a table of this
// shape holds, or why there is no such table (a channel the file does not
// have, an impossible start date or time).
TResult<TRecordSelection> RangeSelection(const THisData& data, const TTableShape& shape);

// What a view of the recording takes with the table options of `shape`:
// its time range and channels, as a table of it holds; the whole recording
// when the shape chooses neither.
TResult<TRecordSelection> SelectionOf(const THisData& data, const TTableShape& shape);

// Why the readings of a selection could not all be read: the file shrank,
// could not be read or was written to meanwhile.
TFault ReadingsLost();

// Hands the selected readings of one channel to take(offset, readings,
// count), offset counting from the selection's first record, in windows of
// at most `window` readings. False when the file no longer holds them.
template <typename TTake>
bool ReadChannelWindows(const THisData& data, const TRecordSelection& selection, int channel, TTake&& take,
                        std::uint32_t window = 1u << 16) {
    std::vector<std::uint16_t> readings(std::min(selection.RecordCount, window));
    for (std::uint32_t done = 0; done < selection.RecordCount;) {
        const std::uint32_t count = std::min(window, selection.RecordCount - done);
        if (!data.ReadSamples(channel, selection.FirstRecord + done, count, readings.data())) return false;
        take(done, static_cast<const std::uint16_t*>(readings.data()), count);
        done += count;
    }
    return true;
}

}  // namespace conversion
