// The files a recording joined from several history files is read from: each
// gives a run of its records, one after the other in time.
#pragma once

#include "HisFile.h"

#include <array>
#include <cstdint>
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

}  // namespace conversion
