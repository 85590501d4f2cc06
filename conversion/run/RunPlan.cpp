#include "RunPlan.h"

#include "DateTime.h"
#include "HisFile.h"
#include "MergedConversion.h"
#include "PlannedChart.h"
#include "Messages.h"
#include "TableGuard.h"
#include "TableNames.h"
#include "host/Host.h"
#include "base/Translation.h"

#include <exception>

namespace conversion {
namespace {

TPlannedTable Planned(std::vector<std::string> histories, std::string table) {
    TPlannedTable planned;
    planned.Histories = std::move(histories);
    planned.Table = std::move(table);
    return planned;
}

// What the table of one history file will hold. A recording whose start
// date or time is impossible is counted as none: the run throws its error.
void Count(TPlannedTable& table, const TTableShape& shape) {
    const auto read = ReadHisFile(table.History());
    if (!read) {
        table.Unreadable = read.Fault().Cause;
        return;
    }
    table.Recorded = read->SampleCount();
    try {
        auto counted = CountRows(*read, shape);
        if (!counted) {
            table.Unreadable = counted.Fault().Cause;
            return;
        }
        table.Count = *std::move(counted);
    } catch (const EConvertError&) {
    }
}

// Refuses the table when what is at its name, or at a part's, is not a
// table. A table named as one of its own history files is left to the
// run, which refuses it by the recording's name.
void Guard(TPlannedTable& table, const TTableShape& shape) {
    if (const auto named = FormatNamedBy(table.Table); named && *named != shape.Format) table.NamedFormat = named;
    for (const std::string& target : table.Targets(shape)) {
        bool recording = false;
        for (const std::string& history : table.Histories) recording = recording || host::IsSameFile(history, target);
        if (recording) continue;
        if (const TDone may = MayBeReplacedByTable(target); !may) {
            table.Refusal = TFault(TFaultKind::Refused, target, NotReplacedMessage(target, may.Fault().Cause));
            return;
        }
    }
}

}  // namespace

std::string TPlannedTable::FirstTable(const TTableShape& shape) const {
    return shape.SplitRows > 0 ? TablePartPath(Table, 1) : Table;
}

std::vector<std::string> TPlannedTable::Targets(const TTableShape& shape) const {
    if (shape.SplitRows == 0) return {Table};
    std::vector<std::string> parts;
    if (Count)
        for (std::uint64_t part = 1; part <= Count->Tables; ++part) parts.push_back(TablePartPath(Table, part));
    return parts;
}

const TPlannedTable* TRunPlan::FirstUnreadable() const {
    for (const TPlannedTable& table : Tables)
        if (!table.Unreadable.empty()) return &table;
    return nullptr;
}

std::string SameTableCause(const std::string& earlier, const std::string& table) {
    return Tr("not converted: <%s> has the same table <%s>; convert it into another folder", earlier, table);
}

TResult<TRunPlan> PlanRun(const TRunRequest& request) {
    TRunPlan plan;
    plan.Request = request;
    const TTableShape& shape = request.Shape;
    switch (request.Target) {
    case TRunTarget::Joined: {
        TPlannedTable table = Planned(request.Histories, request.Table);
        // The files are joined once for the count; one that cannot be read
        // or does not fit stops the plan.
        auto counted = CountMergedRows(request.Histories, shape, &table.Notes);
        if (!counted) return counted.Fault();
        table.Count = *std::move(counted);
        // The records of the join are those of the table of every record.
        if (shape.IsPlain()) table.Recorded = table.Count->Rows;
        if (!table.Table.empty()) Guard(table, shape);
        plan.Tables.push_back(std::move(table));
        break;
    }
    case TRunTarget::Table: {
        TPlannedTable table = Planned(request.Histories, request.Table);
        Count(table, shape);
        if (!table.Table.empty()) Guard(table, shape);
        plan.Tables.push_back(std::move(table));
        break;
    }
    case TRunTarget::Folder: {
        std::vector<std::string> names;
        for (const std::string& history : request.Histories)
            names.push_back(TablePathInFormat(TablePathFor(history, request.Folder), shape));
        const std::vector<std::size_t> first = FirstWithTheSameTable(names);
        for (std::size_t i = 0; i < names.size(); ++i) {
            TPlannedTable table = Planned({request.Histories[i]}, names[i]);
            if (first[i] != i) {
                table.Refusal =
                    TFault(TFaultKind::Refused, names[i], SameTableCause(request.Histories[first[i]], names[i]));
            } else {
                Count(table, shape);
                Guard(table, shape);
            }
            plan.Tables.push_back(std::move(table));
        }
        break;
    }
    }
    plan.Chart = PlanChart(request, plan.Tables.empty() ? std::string() : plan.Tables.front().Table);
    return plan;
}

TTableEnd RunPlannedTable(const TRunPlan& plan, const TPlannedTable& table, const TConversionReport& report) {
    const TTableShape& shape = plan.Request.Shape;
    TConversionReport guarded = report;
    // Looked at again in the folder's lock just before the table takes the
    // place of what is there, so that a file put there meanwhile stays too.
    guarded.MayReplace = IsTable;
    if (plan.Request.Target == TRunTarget::Joined) return ConvertJoined(table.Histories, table.Table, shape, guarded);
    // The plain table has a composer of its own.
    if (shape.IsPlain()) return ConvertPlain(table.History(), table.Table, guarded);
    return ConvertRecording(table.History(), table.Table, shape, guarded);
}

TRunResult Run(const TRunPlan& plan, const TRunEvents& events, const TTableRunner& runner) {
    const bool batch = plan.Request.Target == TRunTarget::Folder;
    TRunResult result;
    if (plan.Chart && plan.Chart->Refusal) {
        result.Chart = plan.Chart->Refusal;
        return result;
    }
    for (std::size_t i = 0; i < plan.Tables.size(); ++i) {
        const TPlannedTable& table = plan.Tables[i];
        if (table.Table.empty()) continue;
        // A stop between tables leaves those not begun alone; a table's own
        // run asks before it writes anything.
        if (i > 0 && events.StopRequested && events.StopRequested()) {
            result.Stopped = true;
            break;
        }
        std::optional<TTableEnd> end;
        if (table.Refusal) {
            end = *table.Refusal;
        } else {
            if (events.TableBegins) events.TableBegins(i);
            TConversionReport report;
            report.ShowGauge = [&](bool visible) {
                if (events.ShowGauge) events.ShowGauge(visible);
            };
            report.SetPercent = [&](int percent) {
                if (events.SetPercent) events.SetPercent(percent);
            };
            report.StopRequested = events.StopRequested;
            report.ShowWaiting = [&](const std::string& text) {
                if (events.ShowWaiting) events.ShowWaiting(text);
            };
            report.ShowNote = events.ShowNote;
            try {
                end = runner(plan, table, report);
            } catch (const std::exception& error) {
                // An impossible start date or time, or memory running out:
                // in a batch this file fails and the rest go on.
                if (!batch) throw;
                end = TFault(TFaultKind::HistoryUnreadable, table.History(), error.what());
            }
            if (!*end && end->Fault().Kind == TFaultKind::Stopped) {
                result.Stopped = true;
                break;
            }
        }
        ++(*end ? result.Converted : result.Failed);
        if (events.TableEnds) events.TableEnds(i, *end);
        result.Tables.push_back(*std::move(end));
    }
    if (!plan.Chart || result.Stopped || result.Failed > 0) return result;
    result.Chart = RunChart(plan, events);
    result.Stopped = !result.Chart;
    return result;
}

}  // namespace conversion
