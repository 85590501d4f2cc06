/*
 * Settles what a table's chosen shape means for one recording: which channels it keeps, which time
 * bucket a second falls in, and what the files of a split table are called.
 */
#include "TableShape.h"

#include "host/Host.h"

namespace conversion {

bool TTableShape::IsPlain() const {
    return !HasFrom && !HasTo && Channels.empty() && EverySeconds == 0 && SplitRows == 0 &&
           Format == TTableFormat::Dbf && !IsoTime && Names == TFieldNames::Recorder;
}

TResult<std::vector<int>> KeptChannels(int channels, const TTableShape& shape) {
    if (shape.Channels.empty()) {
        std::vector<int> numbers;
        for (int n = 1; n <= channels; ++n) numbers.push_back(n);
        return numbers;
    }
    // Channels 2 and 5 chosen for a recording with 4 channels give just 2 here, and a fault comes
    // only when none is left. Without WhereRecorded the missing 5 is a fault by itself.
    if (shape.WhereRecorded) {
        std::vector<int> numbers;
        for (const int n : shape.Channels)
            if (n <= channels) numbers.push_back(n);
        if (!numbers.empty()) return numbers;
        if (channels == 0) return TFault(Tr("it has none of the channels chosen (it has no channels)"));
        if (channels == 1) return TFault(Tr("it has none of the channels chosen (its only channel is 1)"));
        return TFault(Tr("it has none of the channels chosen (its channels are 1-%d)", channels));
    }
    for (const int n : shape.Channels) {
        if (n <= channels) continue;
        if (channels == 0) return TFault(Tr("it has no channel %d (it has no channels)", n));
        if (channels == 1) return TFault(Tr("it has no channel %d (its only channel is 1)", n));
        return TFault(Tr("it has no channel %d (its channels are 1-%d)", n, channels));
    }
    return shape.Channels;
}

std::int64_t BucketStart(std::int64_t second, std::int64_t every) {
    // Buckets start afresh at midnight, so `every` must not be 0, and one that does not divide a
    // day leaves a shorter last bucket. With 3600, second 90061 is 3661 past midnight at 86400 and
    // gives 90000.
    const std::int64_t midnight = second / SecondsPerDay * SecondsPerDay;
    return midnight + (second - midnight) / every * every;
}

std::string TablePartPath(const std::string& tablePath, std::uint64_t part) {
    // "T.dbf." is "T.dbf" on Windows: its parts are "T-1.dbf" ..., not "T.dbf-1.".
    const std::string stored = host::StoredPath(tablePath);
    const std::size_t nameStart = host::FolderOf(stored).size();
    std::size_t dot = stored.rfind('.');
    // A dot in the folder's part opens no extension, so the number then goes at the very end.
    if (dot == std::string::npos || dot <= nameStart) dot = stored.size();
    return stored.substr(0, dot) + "-" + std::to_string(part) + stored.substr(dot);
}

}  // namespace conversion
