/*
 * Turns a channel's raw 16-bit readings into values between its low and high ends, and those into
 * fixed-width texts. The texts are made in runs of neighbouring raw values, when a run is first
 * needed, and kept until the cache is destroyed. A channel whose scale is small enough also gets
 * the constants for working out its digits directly.
 */
#include "ValueText.h"

#include "ChannelText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace conversion {
namespace {

constexpr TValueText EmptyText = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

}  // namespace

double ChannelValue(float low, float high, std::uint16_t raw) {
    const long double lowValue = low;
    const long double span = static_cast<long double>(high) - lowValue;
    const long double fraction = static_cast<long double>(raw) * (1.0L / 65535.0L);
    return static_cast<double>(lowValue + fraction * span);
}

TValueText FormatValueText(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= ValueTextBeyond) return EmptyText;
    // "%12.4f": sign, integer digits, ".", the decimals, right-aligned in 12.
    char text[32];
    const std::to_chars_result printed =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, ValueTextDecimals);
    const auto length = static_cast<int>(printed.ptr - text);
    // What is left after the point and decimals is the sign and integer part. Up to 12 characters
    // of it can be shown, at the cost of decimals: 12345678.5 prints as 13 characters and is cut
    // to "12345678.500".
    if (length - 1 - ValueTextDecimals > ValueTextLength) return EmptyText;  // sign and integer part too long

    TValueText out = EmptyText;
    if (length <= ValueTextLength)
        std::memcpy(out.data() + (ValueTextLength - length), text, static_cast<std::size_t>(length));
    else
        std::memcpy(out.data(), text, ValueTextLength);
    return out;
}

TValueTextCache::~TValueTextCache() {
    for (std::atomic<char*>& run : RunTexts) delete[] run.load(std::memory_order_relaxed);
}

const char* TValueTextCache::MakeRun(unsigned run) {
    // The lock lets one thread make a run while others wait; the second look at the slot keeps a
    // waiting thread from making it again and leaking the first.
    const std::lock_guard<std::mutex> lock(MakingRun);
    if (char* made = RunTexts[run].load(std::memory_order_relaxed)) return made;  // another thread made it meanwhile
    char* texts = new char[std::size_t{RunLength} * ValueTextLength];
    for (unsigned i = 0; i < RunLength; ++i) {
        const auto raw = static_cast<std::uint16_t>((run << RunShift) + i);
        const TValueText text = FormatValueText(ChannelValue(Low, High, raw));
        std::memcpy(texts + std::size_t{i} * ValueTextLength, text.data(), ValueTextLength);
    }
    // Stored only once filled, with release order, so a thread that loads the pointer with acquire
    // order sees finished texts.
    RunTexts[run].store(texts, std::memory_order_release);
    return texts;
}

TChannelText::TChannelText(float low, float high) : Table(low, high) {
    const double lowValue = low;
    const double span = static_cast<double>(high) - lowValue;
    // Bounds the size of the channel's values counted in ten-thousandths, the unit of the fourth
    // decimal. Infinite or NaN ends fail the test below.
    const double reach = 10'000.0 * (std::fabs(lowValue) + std::fabs(span));
    Direct = std::isfinite(reach) && reach < DirectReach;
    if (!Direct) return;
    Offset = 10'000.0 * lowValue;
    Slope = 10'000.0 * span / 65'535.0;
    // Steps 4 and 5 of the proof in ValueText.h.
    Margin = reach * 0x1p-45;
}

}  // namespace conversion
