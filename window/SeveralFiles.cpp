// Several history files converted into one folder, as his2dbf -o DIR does:
// each under its own name with the table options, the gauge over all of
// them, one message at the end. Or into one table from all
// (OneTableFromAll.cpp).
#include "MainForm.h"

#include "Messages.h"
#include "UserDialogs.h"
#include "WindowTexts.h"

#include <algorithm>

namespace window {

void TMainFormSteps::ConvertSeveral(const std::vector<std::string>& historyPaths) {
    if (historyPaths.empty()) return;
    if (ChosenOptions.OneTable) return ConvertIntoOne(historyPaths);
    if (!FolderDialog_Tables.Execute()) return;
    conversion::TRunRequest request;
    request.Histories = historyPaths;
    request.Target = conversion::TRunTarget::Folder;
    request.Folder = FolderDialog_Tables.FolderName;
    request.Shape = ChosenShape;
    Face.PaintNow();
    const auto planned = conversion::PlanRun(request);
    if (!planned) return ShowMessage(conversion::FixedText(planned.Fault()));
    const conversion::TRunPlan& plan = *planned;

    conversion::TRunEvents events = RunEvents();
    // One gauge over all files: each table's share in turn. A run sets the
    // gauge back to 0 once its records are written; here the gauge goes on
    // from there with the next file.
    const std::size_t files = plan.Tables.size();
    std::size_t current = 0;
    int currentPercent = 0;
    events.ShowGauge = [](bool) {};
    events.TableBegins = [&](std::size_t table) {
        current = table;
        currentPercent = 0;
    };
    const auto setPercent = events.SetPercent;
    events.SetPercent = [&](int percent) {
        currentPercent = std::max(currentPercent, percent);
        setPercent(static_cast<int>((current * 100 + static_cast<std::size_t>(currentPercent)) / files));
    };
    // The fixed texts that do not name the history file get it in front.
    std::vector<std::string> failures;
    events.TableEnds = [&](std::size_t table, const conversion::TTableEnd& end) {
        if (end) return;
        const conversion::TFault& fault = end.Fault();
        const std::string message = conversion::FixedText(fault), cause = conversion::CauseBelow(fault);
        const bool namesHistory = fault.Kind == conversion::TFaultKind::HistoryUnreadable;
        std::string line = namesHistory ? message : FailureOf(plan.Tables[table].History(), message);
        if (!cause.empty()) line += " (" + cause + ")";
        failures.push_back(line);
    };
    const conversion::TRunResult result = WithoutOptionsNote([&] {
        Face.SetGaugeProgress(0);
        Face.ShowGauge(true);
        const conversion::TRunResult ran = conversion::Run(plan, events);
        Face.SetGaugeProgress(0);
        Face.ShowGauge(false);
        return ran;
    });
    // A stop leaves the files not begun alone and says nothing more.
    if (result.Stopped) return;
    std::string text = SeveralFilesMessage(result.Converted, files, failures);
    if (OptionsChosen()) text += "\n\n" + OptionsLine();
    ShowMessage(text);
    // One warning, for the first table longer than a spreadsheet shows.
    for (std::size_t i = 0; i < files; ++i)
        if (i < result.Tables.size() && result.Tables[i] && plan.Tables[i].LongerThanSpreadsheets(ChosenShape))
            return WarnOfLongTable(plan.Tables[i]);
}

}  // namespace window
