// Several history files converted into one folder, as his2dbf -o DIR does:
// each under its own name with the table options, the same names refused
// where two would be one table, only tables replaced. Or into one table
// from all (OneTableFromAll.cpp).
#include "MainForm.h"

#include "FormDesign.h"
#include "HisFile.h"
#include "Messages.h"
#include "ShapedConversion.h"
#include "TableGuard.h"
#include "TableNames.h"
#include "UserDialogs.h"
#include "WindowTexts.h"
#include "host/Host.h"

#include <algorithm>

namespace window {

namespace {

enum class TFileResult { Converted, Failed, Stopped };

}  // namespace

void TMainFormSteps::ConvertSeveral(const std::vector<std::string>& historyPaths) {
    if (historyPaths.empty()) return;
    if (ChosenOptions.OneTable) return ConvertIntoOne(historyPaths);
    if (!FolderDialog_Tables.Execute()) return;
    const std::string& folder = FolderDialog_Tables.FolderName;
    const conversion::TTableShape& shape = ChosenShape;
    const bool split = shape.SplitRows > 0;
    std::vector<std::string> tables;
    for (const std::string& history : historyPaths)
        tables.push_back(conversion::ShapedTablePath(conversion::TablePathFor(history, folder), shape));
    const std::vector<std::size_t> first = conversion::FirstWithTheSameTable(tables);

    Face.PaintNow();
    conversion::TConversionReport report = RunReport();
    report.MayReplace = conversion::IsTable;
    // One gauge over all files: each run's share in turn.
    const std::size_t files = historyPaths.size();
    std::size_t current = 0;
    // A run sets the gauge back to 0 once its records are written; here the
    // gauge goes on from there with the next file.
    int currentPercent = 0;
    report.ShowGauge = [](bool) {};
    report.SetPercent = [&](int percent) {
        currentPercent = std::max(currentPercent, percent);
        Face.SetGaugeProgress(static_cast<int>((current * 100 + static_cast<std::size_t>(currentPercent)) / files));
        KeepAlive();
    };
    std::string message, cause;
    report.ShowMessage = [&message](const std::string& text) { message = text; };
    report.ShowCause = [&cause](const std::string& text) { cause = text; };
    report.ShowNote = [](const std::string&) {};

    // The first table longer than a spreadsheet shows, for one warning.
    std::string longTable;
    std::uint64_t longRecords = 0;
    const auto convert = [&](std::size_t i) {
        const std::string& history = historyPaths[i];
        const std::string& table = tables[i];
        if (first[i] != i) return std::make_pair(TFileResult::Failed, SameTableFailure(history, historyPaths[first[i]], table));
        if (!split && !host::IsSameFile(history, table))
            if (const host::TDone may = conversion::MayBeReplacedByTable(table); !may)
                return std::make_pair(TFileResult::Failed,
                                      FailureOf(history, conversion::NotReplacedMessage(table, may.Fault().Cause)));
        // The run reads the recording once and tells what it will write.
        std::optional<conversion::TShapedCount> counted;
        const conversion::TConversionReport counting = CountingReport(report, history, table, counted);
        message.clear();
        cause.clear();
        currentPercent = 0;
        conversion::TConversionOutcome outcome;
        try {
            outcome = shape.IsPlain() ? conversion::RunConversion(history, table, counting)
                                      : conversion::RunShapedConversion(history, table, shape, counting);
        } catch (const std::exception& error) {
            // An impossible start date or time: this file fails, the rest go on.
            return std::make_pair(TFileResult::Failed, conversion::HistoryFileMessage(history, error.what()));
        }
        if (outcome == conversion::TConversionOutcome::Stopped) return std::make_pair(TFileResult::Stopped, std::string());
        if (outcome == conversion::TConversionOutcome::Converted) {
            if (counted && longTable.empty() && counted->LargestTable > conversion::SpreadsheetRows) {
                longTable = split ? conversion::TablePartPath(table, 1) : table;
                longRecords = counted->LargestTable;
            }
            return std::make_pair(TFileResult::Converted, std::string());
        }
        // The fixed texts that do not name the history file get it in front.
        const bool namesHistory = outcome != conversion::TConversionOutcome::TemporaryNotCreated &&
                                  outcome != conversion::TConversionOutcome::OutputFailed;
        std::string line = namesHistory ? message : FailureOf(history, message);
        if (!cause.empty()) line += " (" + cause + ")";
        return std::make_pair(TFileResult::Failed, line);
    };

    std::size_t converted = 0;
    std::vector<std::string> failures;
    {
        const TRunning running(IsRunning);
        const bool noted = !shape.IsPlain();
        if (noted) Face.ShowOptionsNote({});
        Face.SetGaugeProgress(0);
        Face.ShowGauge(true);
        for (current = 0; current < files; ++current) {
            if (StopWasRequested || (StopSignalled && StopSignalled())) break;
            const auto [result, failure] = convert(current);
            if (result == TFileResult::Stopped) break;
            if (result == TFileResult::Converted) ++converted;
            if (result == TFileResult::Failed) failures.push_back(failure);
        }
        Face.SetGaugeProgress(0);
        Face.ShowGauge(false);
        if (noted) Face.ShowOptionsNote(AppliedOptionsLine(shape));
        // A stop leaves the files not begun alone and says nothing more.
        if (current < files) return;
    }
    std::string text = SeveralFilesMessage(converted, files, failures);
    if (!shape.IsPlain()) text += "\n\n" + AppliedOptionsLine(shape);
    ShowMessage(text);
    if (!longTable.empty()) WarnOfLongTable(longTable, longRecords);
}

}  // namespace window
