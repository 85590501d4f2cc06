// Rounding a double to a whole number on the hot paths.
#pragma once

#include <cfloat>
#include <cmath>

namespace conversion {

// The nearest whole number to a value below 2^51 in magnitude, ties to even
// (as std::nearbyint in the default rounding, without a library call):
// adding and taking away 1.5 × 2^52 leaves no fraction in a double.
inline double NearestWhole(double value) {
    if constexpr (FLT_EVAL_METHOD == 0) {
        constexpr double Shift = 0x1.8p52;
        return (value + Shift) - Shift;
    } else {
        return std::nearbyint(value);  // wider intermediates would keep the fraction
    }
}

}  // namespace conversion
