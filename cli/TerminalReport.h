// A run's events bound to the terminal: a progress bar on standard error
// (only when it is a terminal) and a line there when the run has to wait
// for another.
#pragma once

#include "RunPlan.h"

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

    // Binds the gauge, the percentage and the wait of `events` to this.
    void Bind(conversion::TRunEvents& events);
    // Takes the bar off the line, for what is printed next.
    void Clear();

private:
    void Draw(int percent);

    std::string Label;
    bool ShowProgress;
    bool Drawn = false;
    int Percent = 0;  // the last drawn
};

}  // namespace cli
