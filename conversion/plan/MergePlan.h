// The first pass of a join: every history file's header is read, the files
// are put in time order and checked, and each gets the run of its records
// that the joined recording takes.
#pragma once

#include "MergeSummary.h"
#include "RecordingParts.h"
#include "RowPlan.h"
#include "TableShape.h"

#include <string>
#include <vector>

namespace conversion {

struct TMergePlan {
    TMergeSummary Summary;
    std::vector<TRecordingPart> Parts;  // those that give records, in time order
};

// Or the message that stops the join: the first file that cannot be read or
// does not fit, and why.
TResult<TMergePlan> PlanMerge(const std::vector<std::string>& historyPaths, const TTableShape& shape);

// The times of the joined recording's records.
TRecordTimes MergedTimes(const std::vector<TRecordingPart>& parts);

}  // namespace conversion
