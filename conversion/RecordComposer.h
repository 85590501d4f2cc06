// Composes the table's records: status byte, the 24-byte "Rec Time" text and
// one 12-byte value text per channel.
#pragma once

#include "HisFile.h"
#include "ValueText.h"

#include <cstdint>
#include <vector>

namespace conversion {

class TRecordComposer {
public:
    // `start` and `step` are date-time values: record k is at start + k × step.
    TRecordComposer(const THisData& data, double start, double step);

    std::size_t RecordLength() const { return Length; }

    // Writes records [first, first + count) to `out` (count × RecordLength()
    // bytes). samples[i][j] is reading first + j of channel i.
    void Compose(std::uint32_t first, std::uint32_t count, const std::uint16_t* const* samples, char* out);

private:
    void UpdateTimeText(std::uint32_t record);

    double Start;
    double Step;
    std::size_t Length;
    std::vector<TValueTextCache> Values;
    char TimeText[25];  // status byte, then the 24-byte time field
    std::int64_t TextSecond = -1;
    std::int64_t TextDay = -1;
};

}  // namespace conversion
