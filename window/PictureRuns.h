// The button's picture as the Windows face embeds it: 24-bit pixels,
// run-length coded, since the artwork is mostly large areas of one colour
// and the plain bitmaps at three scales would make most of the program.
//
// Layout, little-endian: "RUN1", width and height (16 bits each), then the
// pixels row by row from the top, left to right, as runs: a length (1-255)
// followed by blue, green and red. A run may go on into the next row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace window {

struct TPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Bgr;  // rows from the top, 3 bytes a pixel, no padding
    friend bool operator==(const TPicture&, const TPicture&) = default;
};

std::vector<std::uint8_t> EncodePictureRuns(const TPicture& picture);
// Nothing when the bytes are not a whole, well-formed picture.
std::optional<TPicture> DecodePictureRuns(const std::uint8_t* data, std::size_t size);

}  // namespace window
