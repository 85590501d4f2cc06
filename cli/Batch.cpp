#include "Batch.h"

#include "Console.h"
#include "base/ExitStatus.h"
#include "Messages.h"
#include "Notes.h"
#include "Printing.h"
#include "ShapeReport.h"
#include "host/StopSignals.h"
#include "TableNames.h"
#include "TerminalReport.h"
#include "host/Host.h"
#include "base/Translation.h"

#include <exception>
#include <optional>

namespace cli {

namespace {

// What the command line says of one input of a batch, behind its name.
std::string InputSaid(const std::string& history, const std::string& text) {
    // TRANSLATORS: a history file of a batch, then what became of it.
    return Tr("<%s>: %s", history, text);
}

// How a table that was not written is told: a refusal as the reason alone,
// a failure as the run's fixed text and its cause; in a batch the texts
// that do not name the history file get it in front.
std::string FailureLine(const std::string& history, const conversion::TFault& fault, bool batch) {
    const std::string message = conversion::FixedText(fault), cause = conversion::CauseBelow(fault);
    if (fault.Kind == conversion::TFaultKind::Refused) return batch ? InputSaid(history, message) : "his2dbf: " + message;
    const bool namesHistory = fault.Kind == conversion::TFaultKind::HistoryUnreadable;
    const std::string line = batch && !namesHistory ? InputSaid(history, message) : message;
    // TRANSLATORS: a message, then why (the cause) in brackets.
    return cause.empty() ? line : Tr("%s (%s)", line, cause);
}

}  // namespace

conversion::TRunResult RunPrinted(const conversion::TRunPlan& plan, bool quiet, std::FILE* out, std::FILE* err,
                                  const conversion::TTableRunner& runner) {
    const conversion::TTableShape& shape = plan.Request.Shape;
    const bool batch = plan.Request.Target == conversion::TRunTarget::Folder;
    std::optional<TTerminalReport> terminal;
    std::optional<std::size_t> writing;  // the table begun and not ended
    conversion::TRunEvents events;
    events.StopRequested = [] { return host::StopSignal() != 0; };
    events.ShowNote = [err](const std::string& note) { Print(err, "%s\n", NoteLine(note).c_str()); };
    // A table's wait is told by its terminal report, a chart's here.
    events.ShowWaiting = [err](const std::string& text) {
        if (!text.empty()) Print(err, "%s\n", text.c_str());
    };
    events.TableBegins = [&](std::size_t index) {
        const conversion::TPlannedTable& table = plan.Tables[index];
        writing = index;
        for (const std::string& note : table.Notes) Print(err, "%s\n", NoteLine(note).c_str());
        PrintNotes(table, shape, err);
        terminal.emplace(table.History(), !quiet && IsTerminal(err));
        terminal->Bind(events);
    };
    events.TableEnds = [&](std::size_t index, const conversion::TTableEnd& end) {
        writing.reset();
        if (terminal) terminal->Clear();
        if (end) {
            if (!quiet) Print(out, "%s\n", end->c_str());
            CheckPrinted(out);
            return;
        }
        Print(err, "%s\n", FailureLine(plan.Tables[index].History(), end.Fault(), batch).c_str());
    };
    conversion::TRunResult result;
    try {
        result = conversion::Run(plan, events, runner);
    } catch (const std::exception& error) {
        // An impossible start date or time, and anything else the run
        // raises (memory running out).
        if (terminal) terminal->Clear();
        Print(err, "%s\n", conversion::HistoryFileMessage(plan.Tables.front().History(), error.what()).c_str());
        result.Failed = 1;
        return result;
    }
    if (const auto& chart = result.Chart) {
        if (!*chart)
            Print(err, "%s\n", conversion::FixedText(chart->Fault()).c_str());
        else if (!quiet)
            Print(out, "%s\n", (*chart)->c_str());
        CheckPrinted(out);
    } else if (result.Stopped && plan.Chart && result.Failed == 0 && !writing) {
        // The chart there is as it was.
        Print(err, "%s\n", StoppedLine(plan.Chart->Path).c_str());
    }
    if (result.Stopped && writing) {
        // A split table is put in place all at once, or not at all.
        const std::string& table = plan.Tables[*writing].Table;
        const std::string said = shape.SplitRows > 0 ? StoppedLine(conversion::TablePartPath(table, 1),
                                                                   conversion::TablePartPath(table, 2))
                                                     : StoppedLine(table);
        Print(err, "%s\n", said.c_str());
    }
    return result;
}

conversion::TRunRequest RequestOf(const TArguments& arguments) {
    conversion::TRunRequest request;
    request.Histories = arguments.Inputs;
    request.Shape = arguments.Shaping.Shape;
    if (arguments.Merge) {
        request.Target = conversion::TRunTarget::Joined;
        request.Table = arguments.Output;
    } else if (!arguments.OutputFolder.empty()) {
        request.Target = conversion::TRunTarget::Folder;
        request.Folder = arguments.OutputFolder;
    } else if (!arguments.Output.empty() || arguments.View.Chart.empty()) {
        // Without OUT.dbf a chart is drawn alone.
        request.Table = TableOf(arguments, arguments.Inputs.front());
    }
    request.Chart = arguments.View.Chart;
    request.ChartWidth = arguments.View.ChartWidth;
    return request;
}

namespace {

int ConvertAll(const TArguments& arguments, bool& stopped) {
    const auto plan = conversion::PlanRun(RequestOf(arguments));
    if (!plan) {
        Print(stderr, "%s\n", conversion::FixedText(plan.Fault()).c_str());
        return base::ExitFailed;
    }
    const conversion::TRunResult result = RunPrinted(*plan, arguments.Quiet, stdout, stderr);
    stopped = result.Stopped;
    // A refused chart ends the run before any table is written.
    if (plan->Request.Target != conversion::TRunTarget::Folder || (plan->Chart && plan->Chart->Refusal))
        return result.AllWritten() ? base::ExitConverted : base::ExitFailed;
    const std::size_t inputs = arguments.Inputs.size();
    if (result.Stopped) {
        const std::string said = TrN("stopped: %d of %d history file converted, %d failed",
                                     "stopped: %d of %d history files converted, %d failed", inputs, result.Converted,
                                     inputs, result.Failed);
        Print(stderr, "his2dbf: %s\n", said.c_str());
        return base::ExitFailed;
    }
    std::FILE* summary = result.Failed > 0 ? stderr : stdout;
    if (result.Failed > 0 || !arguments.Quiet) {
        // TRANSLATORS: the plural form goes by the number of history files
        // (the second number).
        const std::string said =
            TrN("%d of %d history file converted, %d failed", "%d of %d history files converted, %d failed", inputs,
                result.Converted, inputs, result.Failed);
        Print(summary, "his2dbf: %s\n", said.c_str());
    }
    return result.AllWritten() ? base::ExitConverted : base::ExitFailed;
}

}  // namespace

int ConvertFiles(const TArguments& arguments) {
    host::CatchStopSignals();
    bool stopped = false;
    const int status = ConvertAll(arguments, stopped);
    if (host::StopSignal() == 0) return status;
    host::StopHandled();
    if (stopped) return host::StopExitStatus();
    // The signal came once the tables were being put in place, which goes
    // on to the end: what was written is there, and the status says so.
    Print(stderr, "his2dbf: %s\n", Tr("the stop came too late to take effect").c_str());
    return status;
}

}  // namespace cli
