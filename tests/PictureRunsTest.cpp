// The run-length coded pictures the Windows face embeds: what is coded comes
// back whole, and damaged bytes are refused rather than read past.
#include "PictureRuns.h"

#include <gtest/gtest.h>

#include <string>

using window::DecodePictureRuns;
using window::EncodePictureRuns;
using window::TPicture;

namespace {

// A `width` × `height` picture of one colour with a different pixel at
// `odd` (none when it lies outside).
TPicture Picture(int width, int height, int odd) {
    TPicture picture{width, height, std::vector<std::uint8_t>(std::size_t{3} * width * height, 255)};
    for (std::size_t i = 0; i < picture.Bgr.size(); i += 3) picture.Bgr[i] = 0;
    if (odd >= 0 && odd < width * height) picture.Bgr[3 * std::size_t(odd) + 2] = 0;
    return picture;
}

std::optional<TPicture> Decode(const std::vector<std::uint8_t>& bytes) {
    return DecodePictureRuns(bytes.data(), bytes.size());
}

}  // namespace

TEST(PictureRuns, CodedPicturesComeBackWhole) {
    struct Row {
        const char* Name;
        TPicture Picture;
    } const rows[] = {
        {"empty", Picture(0, 0, -1)},
        {"one pixel", Picture(1, 1, -1)},
        {"runs longer than 255 and across rows", Picture(300, 3, -1)},
        {"a pixel between two long runs", Picture(300, 3, 450)},
        {"the last pixel alone", Picture(220, 149, 220 * 149 - 1)},
    };
    for (const Row& row : rows) {
        const std::vector<std::uint8_t> bytes = EncodePictureRuns(row.Picture);
        EXPECT_EQ(Decode(bytes), row.Picture) << row.Name;
    }
    // Large areas of one colour are what makes the coding pay.
    EXPECT_LT(EncodePictureRuns(Picture(300, 3, 450)).size(), 40u);
}

TEST(PictureRuns, DamagedBytesAreRefused) {
    const std::vector<std::uint8_t> good = EncodePictureRuns(Picture(300, 3, 450));
    ASSERT_TRUE(Decode(good));
    struct Row {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<Row> rows = {
        {"nothing", {}},
        {"header cut short", {good.begin(), good.begin() + 6}},
        {"last run missing", {good.begin(), good.end() - 4}},
        {"last run cut short", {good.begin(), good.end() - 1}},
        {"a run too many", good},
        {"another kind of file", good},
        {"an empty run", good},
    };
    rows[4].Bytes.insert(rows[4].Bytes.end(), {1, 0, 0, 0});
    rows[5].Bytes[0] = 'B';
    rows[6].Bytes[8] = 0;
    for (const Row& row : rows) EXPECT_FALSE(Decode(row.Bytes)) << row.Name;
}
