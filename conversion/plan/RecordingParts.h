// The files a recording joined from several history files is read from: each
// gives a run of its records, one after the other in time.
#pragma once

#include "HisFile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace conversion {

// The records [FileFirst, FileFirst + Count) of the history file at Path are
// the recording's records [First, First + Count).
struct TRecordingPart {
    std::string Path;
    THisHeader Header;  // as the file had it when the recording was planned
    std::array<THisChannel, MaxChannels> Channels{};
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
    std::uint32_t FileFirst = 0;
};

// True when the history file opened for `part` is still the one planned: as
// many channels with the same scales, and the part's records still there.
inline bool StillAsPlanned(const THisData& data, const TRecordingPart& part) {
    return data.ChannelCount() == part.Header.ChannelCount && data.SampleCount() >= part.FileFirst + part.Count &&
           std::memcmp(data.Channels.data(), part.Channels.data(), sizeof part.Channels) == 0;
}

}  // namespace conversion
