/*
 * Guards files that a run could overwrite, and turns the end of a run into what the user sees and
 * the caller gets. RunConversion passes through ConvertPlain, which runs the default shape, to
 * Reported, which shows the messages and returns the outcome. The two path checks give only the
 * cause of a refusal; their caller adds the fault's kind and path, as TPartWriter does.
 */
#include "Conversion.h"

#include "Messages.h"
#include "TableRun.h"
#include "TableShape.h"
#include "host/Host.h"
#include "base/Translation.h"

#include <vector>

namespace conversion {

TDone HistoryIsKept(const std::string& historyPath, const std::vector<std::string>& targetPaths,
                    const std::string& temporaryFolder, TTarget target) {
    const bool table = target == TTarget::Table;
    for (const std::string& path : targetPaths)
        if (host::IsSameFile(historyPath, path))
            return TFault(table ? Tr("it is the table itself, which would be written over it")
                                : Tr("it is the history file itself, which would be written over it"));
    // The number of targets is passed because each table has a temporary file of its own, and the
    // history could be one of them. An empty name means that there is no clash.
    if (const std::string temporary = host::TemporaryNameOf(temporaryFolder, historyPath, targetPaths.size());
        !temporary.empty())
        return TFault(table ? Tr("it is the temporary file \"%s\" the table is written through", temporary)
                            : Tr("the history file is the temporary file \"%s\" the chart is written through",
                                 temporary));
    return {};
}

TDone TargetIsNotTheTemporaryFile(const std::string& targetPath) {
    const std::string folder = host::FolderOf(targetPath);
    // The stored path is taken to begin with the same folder, so cutting off the folder's length
    // leaves the name: for "out/a.csv" the folder "out/" has 4 characters and "a.csv" is left.
    const std::string name = host::StoredPath(targetPath).substr(folder.size());
    // Also a link to it, and on Windows its short name ("BUFFER~1.DUM").
    if (!host::IsTemporaryName(name) && !host::IsSameFile(targetPath, folder + TemporaryFileName)) return {};
    return TFault(Tr("\"%s\" is the name of the temporary file that tables and charts are written through, "
                     "which the next run into its folder removes; name another file",
                     TemporaryFileName));
}

TConversionOutcome OutcomeOf(const TTableEnd& end) {
    if (end) return TConversionOutcome::Converted;
    switch (end.Fault().Kind) {
    case TFaultKind::TemporaryNotCreated:
        return TConversionOutcome::TemporaryNotCreated;
    case TFaultKind::HistoryUnreadable:
        return TConversionOutcome::HistoryUnreadable;
    case TFaultKind::Refused:
        return TConversionOutcome::Refused;
    case TFaultKind::Stopped:
        return TConversionOutcome::Stopped;
    case TFaultKind::OutputFailed:
    case TFaultKind::Failed:
        break;
    }
    // OutputFailed and Failed both end here, so a fault of no more exact kind counts as failed
    // output.
    return TConversionOutcome::OutputFailed;
}

TConversionOutcome Reported(const TConversionReport& report, const TTableEnd& end) {
    if (end) {
        report.ShowMessage(*end);
    } else if (end.Fault().Kind != TFaultKind::Stopped) {
        // The cause is shown before the message that closes the run. A stopped run shows neither,
        // as the user asked for it.
        if (const std::string cause = CauseBelow(end.Fault()); !cause.empty() && report.ShowCause) report.ShowCause(cause);
        report.ShowMessage(FixedText(end.Fault()));
    }
    return OutcomeOf(end);
}

TConversionOutcome RunConversion(const std::string& historyPath, const std::string& tablePath,
                                 const TConversionReport& report) {
    return Reported(report, ConvertPlain(historyPath, tablePath, report));
}

TTableEnd ConvertPlain(const std::string& historyPath, const std::string& tablePath, const TConversionReport& report) {
    // The run of the default shape, with the plain table's own composer.
    return RunTables(historyPath, tablePath, TTableShape{}, report, ComposePlainRows);
}

}  // namespace conversion
