/*
 * Packs a picture into a short header and four-byte runs of equal pixels, and unpacks it again.
 * The encoder takes the longest run it can from each position. The decoder checks the header
 * first, then appends run after run, and hands out a picture only when the pixels come to exactly
 * the size the header gives.
 */
#include "PictureRuns.h"

#include <cstring>

namespace window {

namespace {

constexpr char Magic[4] = {'R', 'U', 'N', '1'};
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t MaxRun = 255;

void Put16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The bytes widen to int before the shift, so the high one is kept: 0x2C, 0x01 gives 300.
int Get16(const std::uint8_t* data) { return data[0] | data[1] << 8; }

}  // namespace

std::vector<std::uint8_t> EncodePictureRuns(const TPicture& picture) {
    std::vector<std::uint8_t> out(std::begin(Magic), std::end(Magic));
    Put16(out, picture.Width);
    Put16(out, picture.Height);
    const std::size_t pixels = picture.Bgr.size() / 3;
    for (std::size_t at = 0; at < pixels;) {
        const std::uint8_t* colour = &picture.Bgr[3 * at];
        std::size_t length = 1;
        // The range test comes before the comparison, which would otherwise read past the last
        // pixel. 300 equal pixels become runs of 255 and 45.
        while (length < MaxRun && at + length < pixels && std::memcmp(colour, &picture.Bgr[3 * (at + length)], 3) == 0)
            ++length;
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), colour, colour + 3);
        at += length;
    }
    return out;
}

std::optional<TPicture> DecodePictureRuns(const std::uint8_t* data, std::size_t size) {
    if (size < HeaderSize || std::memcmp(data, Magic, sizeof Magic) != 0) return std::nullopt;
    TPicture picture;
    picture.Width = Get16(data + 4);
    picture.Height = Get16(data + 6);
    const std::size_t bytes = std::size_t{3} * static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height);
    picture.Bgr.reserve(bytes);
    for (std::size_t at = HeaderSize; at < size; at += 4) {
        // A cut-off run, an empty one or one that overfills the picture ends the decoding before
        // its pixels are copied: at 2 x 1 pixels, 6 bytes, a run of 3 is refused.
        if (size - at < 4 || data[at] == 0 || picture.Bgr.size() + 3 * std::size_t{data[at]} > bytes) return std::nullopt;
        for (int i = 0; i < data[at]; ++i) picture.Bgr.insert(picture.Bgr.end(), data + at + 1, data + at + 4);
    }
    if (picture.Bgr.size() != bytes) return std::nullopt;
    return picture;
}

}  // namespace window
