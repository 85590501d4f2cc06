#include "ValueText.h"

#include <cmath>
#include <cstring>

namespace conversion {
namespace {

constexpr TValueText EmptyText = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// round(magnitude × 10^4), ties to even, exactly. With magnitude = M × 2^E
// (M < 2^53), magnitude × 10^4 = M × 625 × 2^(E+4) and M × 625 < 2^63, so the
// whole computation fits in 64-bit integers. Needs magnitude < 1e13.
std::uint64_t ScaledByTenThousand(double magnitude) {
    if (magnitude == 0.0) return 0;
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const std::uint64_t scaled = mantissa * 625;
    const int shift = exponent - 53 + 4;
    if (shift >= 0) return scaled << shift;
    const int drop = -shift;
    if (drop >= 64) return 0;  // scaled < 2^63 <= half of 2^drop
    const std::uint64_t quotient = scaled >> drop;
    const std::uint64_t remainder = scaled & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    return quotient + ((remainder > half || (remainder == half && (quotient & 1))) ? 1 : 0);
}

}  // namespace

double ChannelValue(float low, float high, std::uint16_t raw) {
    const long double lowValue = low;
    const long double span = static_cast<long double>(high) - lowValue;
    const long double fraction = static_cast<long double>(raw) * (1.0L / 65535.0L);
    return static_cast<double>(lowValue + fraction * span);
}

TValueText FormatValueText(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e13) return EmptyText;
    const bool negative = std::signbit(value);
    const std::uint64_t scaled = ScaledByTenThousand(std::fabs(value));
    std::uint64_t whole = scaled / 10'000;
    auto decimals = static_cast<unsigned>(scaled % 10'000);

    // "%12.4f": sign, integer digits, ".", four decimals, right-aligned in 12.
    char text[32];
    int end = sizeof text;
    for (int i = 0; i < 4; ++i) {
        text[--end] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
    }
    text[--end] = '.';
    const int wholeEnd = end;
    do {
        text[--end] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative) text[--end] = '-';
    if (wholeEnd - end > ValueTextLength) return EmptyText;

    TValueText out = EmptyText;
    const int length = static_cast<int>(sizeof text) - end;
    if (length <= ValueTextLength)
        std::memcpy(out.data() + (ValueTextLength - length), text + end, static_cast<std::size_t>(length));
    else
        std::memcpy(out.data(), text + end, ValueTextLength);
    return out;
}

TValueTextCache::~TValueTextCache() {
    for (std::atomic<char*>& run : Made) delete[] run.load(std::memory_order_relaxed);
}

const char* TValueTextCache::Make(unsigned run) {
    const std::lock_guard<std::mutex> lock(Making);
    if (char* made = Made[run].load(std::memory_order_relaxed)) return made;  // another thread made it meanwhile
    char* texts = new char[std::size_t{RunLength} * ValueTextLength];
    for (unsigned i = 0; i < RunLength; ++i) {
        const auto raw = static_cast<std::uint16_t>((run << RunShift) + i);
        const TValueText text = FormatValueText(ChannelValue(Low, High, raw));
        std::memcpy(texts + std::size_t{i} * ValueTextLength, text.data(), ValueTextLength);
    }
    Made[run].store(texts, std::memory_order_release);
    return texts;
}

TChannelText::TChannelText(float low, float high) : Exact(low, high) {
    const double lowValue = low;
    const double span = static_cast<double>(high) - lowValue;
    const double reach = 10'000.0 * (std::fabs(lowValue) + std::fabs(span));
    Direct = std::isfinite(reach) && reach < 1e11;
    if (!Direct) return;
    Offset = 10'000.0 * lowValue;
    Slope = 10'000.0 * span / 65'535.0;
    // The roundings here (limits, products, sum) and those the value itself
    // went through (its long double computation, or double where long double
    // is no wider, and the rounding to double) stay below 16 × 2^-53 × reach;
    // the margin allows sixteen times that.
    Margin = reach * 0x1p-45;
}

}  // namespace conversion
