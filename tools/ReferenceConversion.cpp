/*
 * Turns the bytes of a history file into a complete dBase table in memory, returning refusals as
 * short fault words. Size checks come first, because the byte readers index the buffer without
 * looking at its length. ReferenceClock then checks the start time and gives a start and step in
 * days, which the table and the record span both print through TimeText, so their times agree. The
 * table is appended strictly front to back.
 */
#include "ReferenceConversion.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tools {
namespace {

// Little-endian: the highest byte is taken first and shifted up, so bytes 10 0E give 0x0E10 =
// 3600. The caller makes sure all `width` bytes exist.
std::uint32_t Get(const std::vector<unsigned char>& b, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
    return value;
}

float GetFloat(const std::vector<unsigned char>& b, std::size_t at) {
    const std::uint32_t bits = Get(b, at, 4);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

void Put(std::vector<unsigned char>& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Appends exactly 32 bytes, 11 + 1 + 4 + 1 + 1 + 14, which the header length relies on. resize
// pads a short name and would cut a longer one.
void PutField(std::vector<unsigned char>& out, const std::string& name, char type, int length, int decimals) {
    std::string padded = name;
    padded.resize(11, ' ');
    out.insert(out.end(), padded.begin(), padded.end());
    out.push_back(static_cast<unsigned char>(type));
    Put(out, 0, 4);
    out.push_back(static_cast<unsigned char>(length));
    out.push_back(static_cast<unsigned char>(decimals));
    out.insert(out.end(), 14, 0);
}

bool ValidDate(int y, int m, int d) {
    using namespace std::chrono;
    return y >= 1 && y <= 9999 && year_month_day(year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d))).ok();
}

std::string TimeText(double time) {
    using namespace std::chrono;
    // Rounding to whole milliseconds first keeps a sum a hair below a full second from printing as
    // the second before; the remaining fraction is cut off.
    const auto ms = static_cast<long long>(std::nearbyint(time * 86400000.0));
    const long long days = ms / 86400000;
    const long long msOfDay = ms % 86400000;
    // Days count from 1899/12/30, as in ReferenceClock; day 25569 is 1970/01/01, where sys_days
    // starts.
    const year_month_day date{sys_days{} + std::chrono::days(days - 25569)};
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02u/%02u %02lld:%02lld:%02lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), msOfDay / 3600000,
                  msOfDay / 60000 % 60, msOfDay / 1000 % 60);
    return std::string(text, 19);
}

// The first record's date-time value and the step between records, in
// days, from a header of 32 bytes; or why the records have no times
// ("date", "time", "range").
struct TReferenceClock {
    double Start = 0;
    double Step = 0;
    std::string Fault;
};

TReferenceClock ReferenceClock(const std::vector<unsigned char>& his) {
    const std::uint32_t interval = Get(his, 10, 4);
    const std::uint32_t c = Get(his, 14, 4);
    const int y = 2000 + his[4], mo = his[5], d = his[6], h = his[7], mi = his[8], s = his[9];
    if (!ValidDate(y, mo, d)) return {0, 0, "date"};
    if (h > 23 || mi > 59 || s > 59) return {0, 0, "time"};
    using namespace std::chrono;
    const double date = static_cast<double>(
        (sys_days{year_month_day(year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d)))} -
         sys_days{year_month_day(year(1899), month(12), day(30))})
            .count());
    const double start = date + static_cast<double>(h * 3600000 + mi * 60000 + s * 1000) / 86400000.0;
    // 22118400 is 256 × 86400, so an interval of 256 gives 1/86400 day, one second.
    const double step = static_cast<double>(interval) * (1.0 / 22118400.0);
    // Day 2958466 is 10000/01/01. The last record is rounded as TimeText rounds it, so one that
    // would round up into that year is refused too.
    if (c > 0 && std::nearbyint((start + static_cast<double>(c - 1) * step) * 86400000.0) >= 2958466.0 * 86400000.0)
        return {0, 0, "range"};
    return {start, step, {}};
}

}  // namespace

TReferenceSpan ReferenceRecordSpan(const std::vector<unsigned char>& his) {
    if (his.size() < 32) return {{}, {}, "cut"};
    const TReferenceClock clock = ReferenceClock(his);
    if (!clock.Fault.empty()) return {{}, {}, clock.Fault};
    const std::uint32_t c = Get(his, 14, 4);
    if (c == 0) return {{}, {}, "none"};
    return {TimeText(clock.Start), TimeText(clock.Start + static_cast<double>(c - 1) * clock.Step), {}};
}

std::string ReferenceValueText(double value) {
    const std::string blank(12, ' ');
    if (!std::isfinite(value)) return blank;
    char text[512];
    std::snprintf(text, sizeof text, "%12.4f", value);
    const std::string printed(text);
    const std::size_t firstNonSpace = printed.find_first_not_of(' ');
    // Up to 12 characters before the point, sign included, are kept and decimals give way:
    // 12345678.5 prints as 12345678.5000 and is cut to 12345678.500. With 13 the cut would lose
    // whole digits, so the field stays blank.
    if (printed.find('.') - firstNonSpace > 12) return blank;
    return printed.substr(0, 12);
}

TReferenceTable ReferenceConversion(const std::vector<unsigned char>& his) {
    TReferenceTable result;
    if (his.size() < 32) return {{}, "cut"};
    const int n = his[0];
    if (n > 12) return {{}, "channels"};
    if (his.size() < 32 + 28 * static_cast<std::size_t>(n)) return {{}, "cut"};
    const std::uint32_t offset = Get(his, 2, 2);
    const std::uint32_t c = Get(his, 14, 4);
    // A channel's block is rounded up to 256 readings: c = 3600 gives 15 × 256 = 3840, while 256
    // stays 256.
    const std::uint64_t p = (c % 256 == 0) ? c : (c / 256 + 1) * std::uint64_t{256};
    // The last channel needs only its c readings, so the padding after them may be absent.
    if (n > 0 && c > 0 && offset + 2 * p * static_cast<std::uint64_t>(n - 1) + 2 * std::uint64_t{c} > his.size())
        return {{}, "cut"};

    const TReferenceClock clock = ReferenceClock(his);
    if (!clock.Fault.empty()) return {{}, clock.Fault};
    const double start = clock.Start, step = clock.Step;

    std::vector<unsigned char>& out = result.Bytes;
    out.reserve(32 * static_cast<std::size_t>(n + 2) + 1 + std::size_t{c} * (25 + 12 * static_cast<std::size_t>(n)) + 1);
    out.push_back(0x03);
    out.push_back(103);
    out.push_back(7);
    out.push_back(22);
    Put(out, c, 4);
    // Header, n + 1 field descriptors and the 0x0D mark: 193 bytes for four channels. A record is
    // then 73: flag, 24 for the time, 12 per channel.
    Put(out, static_cast<std::uint64_t>(32 * (n + 1) + 33), 2);
    Put(out, static_cast<std::uint64_t>(12 * n + 25), 2);
    out.insert(out.end(), 20, 0);
    PutField(out, "Rec Time", 'C', 24, 0);
    for (int i = 1; i <= n; ++i) PutField(out, "CH " + std::to_string(i), 'N', 12, 4);
    out.push_back(0x0D);
    for (std::uint32_t k = 0; k < c; ++k) {
        out.push_back(0x20);
        const std::string time = TimeText(start + static_cast<double>(k) * step) + "     ";
        out.insert(out.end(), time.begin(), time.end());
        for (int i = 0; i < n; ++i) {
            const std::size_t entry = 32 + 28 * static_cast<std::size_t>(i);
            const long double high = GetFloat(his, entry + 16);
            const long double low = GetFloat(his, entry + 20);
            const auto raw = static_cast<std::uint16_t>(Get(his, offset + 2 * (p * static_cast<std::uint64_t>(i) + k), 2));
            // Raw 0 gives low and 65535 gives high; 13107 on a 0 to 100 scale gives 20.
            const double value = static_cast<double>(low + (raw * (1.0L / 65535.0L)) * (high - low));
            const std::string text = ReferenceValueText(value);
            out.insert(out.end(), text.begin(), text.end());
        }
    }
    out.push_back(0x1A);
    return result;
}

}  // namespace tools
