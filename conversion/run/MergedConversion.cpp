#include "MergedConversion.h"

#include "MergePlan.h"
#include "Messages.h"
#include "ComposeRows.h"

#include <utility>

namespace conversion {

TResult<TMergeSummary> SummariseMerge(const std::vector<std::string>& historyPaths, const TTableShape& shape) {
    TResult<TMergePlan> plan = PlanMerge(historyPaths, shape);
    if (!plan) return plan.Fault();
    return std::move(plan->Summary);
}

TResult<TTableCount> CountMergedRows(const std::vector<std::string>& historyPaths, const TTableShape& shape,
                                      std::vector<std::string>* notes) {
    const TResult<TMergePlan> plan = PlanMerge(historyPaths, shape);
    if (!plan) return plan.Fault();
    if (notes) *notes = plan->Summary.Notes;
    TTableCount count;
    count.Channels = plan->Summary.Channels;
    const TRecordTimes times = MergedTimes(plan->Parts);
    CountTables(TRowPlan(times, shape), shape, count);
    return count;
}

TConversionOutcome RunMergedConversion(const std::vector<std::string>& historyPaths, const std::string& tablePath,
                                       const TTableShape& shape, const TConversionReport& report) {
    // The notes of the join come before the run.
    if (report.ShowNote)
        if (const TResult<TMergeSummary> summary = SummariseMerge(historyPaths, shape))
            for (const std::string& note : summary->Notes) report.ShowNote(note);
    return Reported(report, ConvertJoined(historyPaths, tablePath, shape, report));
}

TTableEnd ConvertJoined(const std::vector<std::string>& historyPaths, const std::string& tablePath,
                        const TTableShape& shape, const TConversionReport& report) {
    // The message that stops the join names its file already.
    const TResult<TMergePlan> planned = PlanMerge(historyPaths, shape);
    if (!planned) return planned.Fault();
    const TMergePlan& merge = *planned;
    TTableCount count;
    count.Channels = merge.Summary.Channels;
    const TRecordTimes times = MergedTimes(merge.Parts);
    // The rows are walked once, for the plan; the count of tables comes from it.
    const TRowPlan plan(times, shape);
    CountTables(plan, shape, count);
    const TTableLayout table(shape, count.Channels);
    // Each worker opens the files as it reads their records, one at a time,
    // and checks that each is still as planned.
    const TRowComposer composer(merge.Parts, plan, table, shape.Aggregate);
    std::vector<const std::array<THisChannel, MaxChannels>*> scales;
    for (const TRecordingPart& part : merge.Parts) scales.push_back(&part.Channels);
    // A workbook is named after the recording of the first file.
    const TTableWorkbooks books(scales, count.Channels,
                                 merge.Summary.Inputs.empty() ? std::string() : RecordingName(merge.Summary.Inputs.front()),
                                 shape, plan, composer);
    TPartWriter writer(merge.Summary.Inputs, tablePath, shape, report);
    return WriteTables(
        writer, table, count, plan.EndRecord() - plan.FirstRecord(), report,
        [&](TPartWriter& into, std::optional<TFault>& notWritten, const TRowsReached& reach) {
            return ComposeRows(composer, table.IsWorkbook() ? &books : nullptr, count.Tables, into, notWritten,
                                     reach);
        },
        [&] {
            // The file whose readings could no longer be read.
            const TRecordingPart* unread = composer.UnreadPart();
            return TFault(TFaultKind::HistoryUnreadable, unread != nullptr ? unread->Path : merge.Summary.Inputs.front(),
                          HistoryCutShortCause());
        },
        // Each worker checks that each file is still as planned.
        [] { return std::optional<TFault>(); });
}

}  // namespace conversion
