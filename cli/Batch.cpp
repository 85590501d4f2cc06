#include "Batch.h"

#include "Console.h"
#include "DateTime.h"
#include "ExitStatus.h"
#include "Messages.h"
#include "Notes.h"
#include "Printing.h"
#include "ShapeReport.h"
#include "TableGuard.h"
#include "TableNames.h"
#include "TableShape.h"
#include "TerminalReport.h"
#include "host/Host.h"
#include "StopSignals.h"
#include "host/Translation.h"

#include <exception>
#include <vector>

namespace cli {

namespace {

// What the command line says of one input of a batch, behind its name.
std::string InputSaid(const std::string& history, const std::string& text) {
    // TRANSLATORS: a history file of a batch, then what became of it.
    return Tr("<%s>: %s", history, text);
}

// The run's fixed text, then its cause; in a batch the two fixed texts that
// do not name the history file get it in front.
std::string FailureLine(const std::string& history, conversion::TConversionOutcome outcome, bool batch,
                        const std::string& message, const std::string& cause) {
    using conversion::TConversionOutcome;
    const bool namesHistory = outcome != TConversionOutcome::TemporaryNotCreated &&
                              outcome != TConversionOutcome::OutputFailed;
    const std::string line = batch && !namesHistory ? InputSaid(history, message) : message;
    // TRANSLATORS: a message, then why (the cause) in brackets.
    return cause.empty() ? line : Tr("%s (%s)", line, cause);
}

}  // namespace

TFileResult ConvertOne(const std::string& history, const std::string& table, bool quiet, bool batch, std::FILE* out,
                       std::FILE* err, const TRunner& run, bool split) {
    // A quick answer before the conversion; what decides is the look the
    // run takes as it puts the table in place.
    if (const host::TDone may = split ? host::TDone() : conversion::MayBeReplacedByTable(table);
        !may && !host::IsSameFile(history, table)) {
        const std::string said = conversion::NotReplacedMessage(table, may.Fault().Cause);
        const std::string line = batch ? InputSaid(history, said) : "his2dbf: " + said;
        Print(err, "%s\n", line.c_str());
        return TFileResult::Failed;
    }
    TTerminalReport terminal(history, !quiet && IsTerminal(err));
    conversion::TConversionReport report = terminal.Operations();
    report.StopRequested = [] { return host::StopSignal() != 0; };
    report.MayReplace = conversion::IsTable;
    report.ShowNote = [err](const std::string& note) { Print(err, "%s\n", NoteLine(note).c_str()); };
    conversion::TConversionOutcome outcome;
    try {
        outcome = run(history, table, report);
    } catch (const std::exception& error) {
        // An impossible start date or time, and anything else the run raises
        // (memory running out): this file fails, the batch goes on.
        Print(err, "%s\n", conversion::HistoryFileMessage(history, error.what()).c_str());
        return TFileResult::Failed;
    }
    if (outcome == conversion::TConversionOutcome::Converted) {
        if (!quiet) Print(out, "%s\n", terminal.Message().c_str());
        CheckPrinted(out);
        return TFileResult::Converted;
    }
    if (outcome == conversion::TConversionOutcome::Stopped) {
        // A split table is put in place all at once, or not at all.
        const std::string said =
            split ? StoppedLine(conversion::TablePartPath(table, 1), conversion::TablePartPath(table, 2))
                  : StoppedLine(table);
        Print(err, "%s\n", said.c_str());
        return TFileResult::Stopped;
    }
    Print(err, "%s\n", FailureLine(history, outcome, batch, terminal.Message(), terminal.Cause()).c_str());
    return TFileResult::Failed;
}

namespace {

int ConvertAll(const TArguments& arguments) {
    const TRunner run = ShapedRunner(arguments.Shaping.Shape);
    const bool split = arguments.Shaping.Shape.SplitRows > 0;
    if (arguments.OutputFolder.empty()) {
        const std::string& input = arguments.Inputs.front();
        const TFileResult result =
            ConvertOne(input, TableOf(arguments, input), arguments.Quiet, false, stdout, stderr, run, split);
        return result == TFileResult::Converted ? ExitConverted : ExitFailed;
    }
    const std::vector<std::string>& inputs = arguments.Inputs;
    std::vector<std::string> tables;
    for (const std::string& input : inputs) tables.push_back(TableOf(arguments, input));
    const std::vector<std::size_t> first = conversion::FirstWithTheSameTable(tables);
    // A stop ends the batch: the files not begun are left alone.
    const auto convert = [&](std::size_t i) {
        if (host::StopSignal() != 0) return TFileResult::Stopped;
        if (first[i] != i) {
            const std::string said =
                InputSaid(inputs[i], Tr("not converted: <%s> has the same table <%s>; convert it into another folder",
                                        inputs[first[i]], tables[i]));
            Print(stderr, "%s\n", said.c_str());
            return TFileResult::Failed;
        }
        return ConvertOne(inputs[i], tables[i], arguments.Quiet, true, stdout, stderr, run, split);
    };
    std::size_t converted = 0, failed = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const TFileResult result = convert(i);
        if (result == TFileResult::Stopped) {
            const std::string said = TrN("stopped: %d of %d history file converted, %d failed",
                                         "stopped: %d of %d history files converted, %d failed", inputs.size(),
                                         converted, inputs.size(), failed);
            Print(stderr, "his2dbf: %s\n", said.c_str());
            return ExitFailed;
        }
        ++(result == TFileResult::Converted ? converted : failed);
    }
    std::FILE* summary = failed > 0 ? stderr : stdout;
    if (failed > 0 || !arguments.Quiet) {
        // TRANSLATORS: the plural form goes by the number of history files
        // (the second number).
        const std::string said =
            TrN("%d of %d history file converted, %d failed", "%d of %d history files converted, %d failed",
                inputs.size(), converted, inputs.size(), failed);
        Print(summary, "his2dbf: %s\n", said.c_str());
    }
    return failed > 0 ? ExitFailed : ExitConverted;
}

}  // namespace

int ConvertFiles(const TArguments& arguments) {
    host::CatchStopSignals();
    const int status = ConvertAll(arguments);
    if (host::StopSignal() == 0) return status;
    // A signal that came after the last table was put in place ends the
    // program with its status too: the caller asked it to stop.
    host::StopHandled();
    return host::StopExitStatus();
}

}  // namespace cli
