// What the table-shaping tests expect of a bucket of records, worked out
// from the generated recording as the reference conversion reads it.
#pragma once

#include "HisGenerator.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace testkit {

// Value k of a channel as the reference conversion computes it.
inline double ValueOf(const tools::TGeneratedChannel& channel, std::size_t k) {
    const long double low = channel.Low, high = channel.High;
    return static_cast<double>(low + (channel.Samples[k] * (1.0L / 65535.0L)) * (high - low));
}

// The start of the bucket of `every` seconds, counted from midnight, that
// the time text "yyyy/mm/dd hh:nn:ss" falls in, as a time text.
inline std::string BucketTimeOf(const std::string& time, std::int64_t every) {
    int h = 0, m = 0, s = 0;
    std::sscanf(time.c_str() + 11, "%d:%d:%d", &h, &m, &s);
    const std::int64_t start = (h * 3600 + m * 60 + s) / every * every;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(start / 3600), static_cast<int>(start / 60 % 60),
                  static_cast<int>(start % 60));
    return time.substr(0, 11) + text;
}

}  // namespace testkit
