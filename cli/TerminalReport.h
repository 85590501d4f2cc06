// The conversion's reporting operations bound to the terminal: a progress
// bar on standard error (only when it is a terminal), a line there when the
// run has to wait for another, and the run's message kept to be printed
// once the outcome is known.
#pragma once

#include "Conversion.h"

#include <cstdio>
#include <string>

namespace cli {

// The progress line at `percent`: a bar, the percentage and `label`, never
// wider than `columns` - 1 so that the terminal does not wrap it (0
// columns: 80). A label too long for the line loses its start to "...",
// since a path's end names the file; in a very narrow terminal the bar
// shrinks and the label goes.
std::string ProgressLine(int percent, const std::string& label, int columns);

class TTerminalReport {
public:
    TTerminalReport(std::string label, bool showProgress);

    conversion::TConversionReport Operations();
    // The message the run showed, empty when it showed none.
    const std::string& Message() const { return LastMessage; }
    // Why the run failed, beyond the message; empty when it did not say.
    const std::string& Cause() const { return LastCause; }

private:
    void Draw(int percent);
    void Clear();

    std::string Label;
    bool ShowProgress;
    bool Drawn = false;
    int Percent = 0;  // the last drawn
    std::string LastMessage;
    std::string LastCause;
};

}  // namespace cli
