// The chart of a run: its path checked when the run is planned, drawn and
// put in place once the run's tables are.
#pragma once

#include "RunPlan.h"

namespace conversion {

// The chart `request` asks for beside the table `table` (or alone when
// empty), with its refusal when it may not be written.
std::optional<TPlannedChart> PlanChart(const TRunRequest& request, const std::string& table);

// Draws the chart of `plan` and puts it in place, or says why not; nothing
// when a stop came first (the chart there is as it was).
std::optional<TTableEnd> RunChart(const TRunPlan& plan, const TRunEvents& events);

}  // namespace conversion
