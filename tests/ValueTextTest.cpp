#include "ChannelText.h"
#include "ReferenceConversion.h"
#include "ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace conversion;

namespace {
std::string Text(double value) {
    const TValueText text = FormatValueText(value);
    return std::string(text.begin(), text.end());
}
}  // namespace

TEST(ValueText, RendersAsTwelveCharactersOfFixedFourDecimals) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double Value;
        const char* Expected;
    } const rows[] = {
        {ChannelValue(0, 100, 32768), "     50.0008"},
        {ChannelValue(0, 100, 0), "      0.0000"},
        {ChannelValue(0, 100, 65535), "    100.0000"},
        {ChannelValue(-20, 120, 65535), "    120.0000"},
        {-5.25, "     -5.2500"},
        {12345678.5, "12345678.500"},    // 13 characters, cut to 12
        {0.03125, "      0.0312"},       // exact binary tie goes to even
        {0.09375, "      0.0938"},
        {-0.03125, "     -0.0312"},
        {-0.0, "     -0.0000"},
        {-0.00001, "     -0.0000"},
        {999999999999.9, "999999999999"},   // 12-digit integer part still shown
        {-99999999999.5, "-99999999999"},
        {99999999999.99995, "100000000000"},  // rounds up to 12 digits
        {1e12, "            "},             // 13-digit integer part: empty field
        {999999999999.99995, "            "},  // rounds up to 13 digits
        {12345678901.0, "12345678901."},
        {-1e11, "            "},
        {1e300, "            "},
        {inf, "            "},
        {-inf, "            "},
        {std::nan(""), "            "},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Text(row.Value), row.Expected) << row.Value;
        EXPECT_EQ(IsEmptyValueText(FormatValueText(row.Value)), std::string(row.Expected) == "            ") << row.Value;
    }
}

TEST(ValueText, MatchesThePrintedTextForManyValues) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 400'000; ++i) {
        double value;
        switch (i % 4) {
        case 0:  // any finite double
            do value = std::bit_cast<double>(random()); while (!std::isfinite(value));
            break;
        case 1:  // a scale of the recorder's kind
            value = ChannelValue(static_cast<float>(static_cast<int>(random() % 2000) - 1000) / 8.0f,
                                 static_cast<float>(random() % 100000) / 3.0f, static_cast<std::uint16_t>(random()));
            break;
        case 2:  // halfway between two four-decimal texts and its neighbours
            value = std::nextafter((static_cast<double>(random() % 20'000'000) + 0.5) / 16.0 / 625.0,
                                   (random() & 1) ? 1e300 : -1e300);
            break;
        default:  // near the width limit
            value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 60) - 40) *
                    ((random() & 1) ? 1 : -1);
        }
        ASSERT_EQ(Text(value), tools::ReferenceValueText(value)) << std::hexfloat << value;
    }
}

TEST(ValueText, CacheGivesTheSameTextAsFormatting) {
    TValueTextCache cache(-12.5f, 87.25f);
    for (int raw : {0, 1, 32767, 32768, 65535, 1})
        EXPECT_EQ(std::string(cache.Text(static_cast<std::uint16_t>(raw)), 12),
                  Text(ChannelValue(-12.5f, 87.25f, static_cast<std::uint16_t>(raw))));
}

TEST(ValueText, ChannelTextIsThePrintedTextForEveryReading) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Scales of the recorder's kind, ones whose values fall on halfway
    // points or on zero from below, 13-character texts, and limits beyond
    // the reach of the direct computation.
    const std::pair<float, float> limits[] = {
        {0, 100},         {-20, 120},        {0, 16},           {-110, 650},      {0, 65535},
        {0, 2048},        {-5.25f, -5.25f},  {0, 0},            {-0.0f, -8},      {-0.0f, 0},
        {-1e-4f, 1e-4f},  {-3.0517578e-5f, 0}, {-9999999, 9999999}, {-1234567, -999999}, {-5e6f, 5e6f},
        {1e6f, 9e6f},     {-1e12f, 1e12f},   {1e11f, 3e12f},    {-3e38f, 3e38f},  {nan, 1},
        {0, inf},         {-99999, 99999},   {0.1f, 0.3f},      {1, 1},           {65535, 0},
        {0.03125f, 0.03125f}, {-0.09375f, -0.09375f}, {0, 2047.96875f},
    };
    for (const auto& [low, high] : limits) {
        SCOPED_TRACE(::testing::Message() << low << " .. " << high);
        TChannelText channel(low, high);
        for (int raw = 0; raw < 65536; ++raw) {
            char text[ValueTextLength];
            channel.Write(static_cast<std::uint16_t>(raw), text);
            const std::string expected = tools::ReferenceValueText(ChannelValue(low, high, static_cast<std::uint16_t>(raw)));
            ASSERT_EQ(std::string(text, ValueTextLength), expected) << "raw " << raw;
        }
    }
}

TEST(ValueText, ChannelTextIsThePrintedTextOnRandomScales) {
    // Limits of every size, from a few thousandths to beyond the reach of
    // the direct computation, of either sign, and limits that are one
    // another's neighbours; each channel with its first and last reading
    // and random ones.
    std::mt19937_64 random(20261222);
    const auto limit = [&random] {
        const float magnitude = std::ldexp(static_cast<float>(random() % (1u << 24)) / (1u << 24),
                                           static_cast<int>(random() % 50) - 10);
        return (random() & 1) ? -magnitude : magnitude;
    };
    for (int channel = 0; channel < 400; ++channel) {
        const float low = limit();
        const float high = channel % 8 == 0 ? std::nextafter(low, 1e30f) : limit();
        SCOPED_TRACE(::testing::Message() << std::hexfloat << low << " .. " << high);
        TChannelText texts(low, high);
        for (int k = 0; k < 1000; ++k) {
            const auto raw = static_cast<std::uint16_t>(k == 0 ? 0 : k == 1 ? 65535 : random());
            char text[ValueTextLength];
            texts.Write(raw, text);
            // snprintf("%12.4f") of the value, cut to 12 or an empty field
            ASSERT_EQ(std::string(text, ValueTextLength), tools::ReferenceValueText(ChannelValue(low, high, raw)))
                << "raw " << raw;
        }
    }
}
