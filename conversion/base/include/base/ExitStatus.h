// The exit statuses of the programs, as their usage texts tell them; a stop
// signal ends a program with its own (host/StopSignals.h: 128 + the
// signal's number).
#pragma once

namespace base {

constexpr int ExitConverted = 0;
constexpr int ExitFailed = 1;  // a conversion, a chart, an --info or a print failed
constexpr int ExitUsage = 2;   // the command line is not understood

}  // namespace base
