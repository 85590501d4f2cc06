// The exit status of his2dbf, as its usage text tells it; a stop signal
// ends it with its own (host/StopSignals.h: 128 + the signal's number).
#pragma once

namespace cli {

constexpr int ExitConverted = 0;
constexpr int ExitFailed = 1;  // a conversion, a chart, an --info or a print failed
constexpr int ExitUsage = 2;

}  // namespace cli
