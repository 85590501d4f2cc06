/*
 * Runs the window's commands from the first dialog to the last message. Clicks, drops and menu
 * commands enter through Guarded, which drops them during a run, shows errors and closes the
 * window after a requested stop. A conversion takes its paths from the dialogs' FileName fields
 * and its format from ChosenShape, so AskTableName comes before Convert. The run calls back
 * through the report built by RunReport, and that is how the gauge moves, events are handled and a
 * stop is noticed while the window's thread is busy.
 */
#include "MainForm.h"

#include "Application.h"
#include "ChartOutput.h"
#include "FormDesign.h"
#include "HisFile.h"
#include "Messages.h"
#include "RecordingView.h"
#include "ShapedConversion.h"
#include "TableGuard.h"
#include "TableNames.h"
#include "UserDialogs.h"
#include "host/Host.h"

#ifndef HIS2DBF_VERSION
#define HIS2DBF_VERSION "0.0.0"
#endif

namespace window {

TMainFormSteps::TMainFormSteps(TUserDialogs& dialogs, TFormFace& face, std::string applicationTitle)
    : OpenDialog_HIS(TFileDialog::TKind::Open, dialogs),
      SaveDialog_DBF(TFileDialog::TKind::Save, dialogs),
      OpenDialog_Several(TFileDialog::TKind::Open, dialogs),
      FolderDialog_Tables(dialogs),
      SaveDialog_Chart(TFileDialog::TKind::Save, dialogs),
      Version(HIS2DBF_VERSION),
      Dialogs(dialogs),
      Face(face),
      Title(std::move(applicationTitle)) {
    OpenDialog_HIS.Title = design::OpenTitle;
    OpenDialog_HIS.Filter = design::OpenFilter;
    SaveDialog_DBF.Title = design::SaveTitle;
    // AskTableName sets the filter and the extension again before each showing, following the
    // chosen format.
    SaveDialog_DBF.Filter = design::SaveFilter;
    SaveDialog_DBF.DefaultExt = design::SaveDefaultExt;
    OpenDialog_Several.Title = SeveralFilesTitle();
    OpenDialog_Several.Filter = design::OpenFilter;
    FolderDialog_Tables.Title = FolderTitle();
    SaveDialog_Chart.Title = ChartSaveTitle();
    SaveDialog_Chart.Filter = ChartFilter();
    SaveDialog_Chart.DefaultExt = ChartDefaultExt;
}

void TMainFormSteps::SpeedButton1Click() {
    if (!OpenDialog_HIS.Execute()) return;
    if (!AskTableName()) return;
    Convert();
}

void TMainFormSteps::ConvertFrom(const std::string& historyPath) {
    if (historyPath.empty()) return;
    // A file that is missing or no history file is said so at once, rather
    // than after the user has named a table for it.
    if (const auto read = conversion::ReadHisFile(historyPath); !read) {
        ShowMessage(conversion::HistoryFileMessage(historyPath, read.Fault().Cause));
        return;
    }
    // Convert reads the path from this field. LookAtRecordingClick passes this very string as
    // historyPath, and the assignment then changes nothing.
    OpenDialog_HIS.FileName = historyPath;
    if (!AskTableName()) return;
    Convert();
}

bool TMainFormSteps::AskTableName() {
    // CSV text and workbooks are offered as such; otherwise this is the
    // recorder's dialog.
    switch (ChosenShape.Format) {
    case conversion::TTableFormat::Csv:
        SaveDialog_DBF.Filter = CsvFilter;
        break;
    case conversion::TTableFormat::Xlsx:
        SaveDialog_DBF.Filter = XlsxFilter;
        break;
    case conversion::TTableFormat::Dbf:
        SaveDialog_DBF.Filter = design::SaveFilter;
        break;
    }
    SaveDialog_DBF.DefaultExt = conversion::TableExtension(ChosenShape.Format);
    // A name kept from a table of another format is offered for this one;
    // while the format stays, the name stays as it was given.
    if (NamedFormat != ChosenShape.Format && conversion::NamedForTheOtherFormat(SaveDialog_DBF.FileName, ChosenShape))
        SaveDialog_DBF.FileName = conversion::NamedForTheFormat(SaveDialog_DBF.FileName, ChosenShape);
    if (!SaveDialog_DBF.Execute()) return false;
    // Only an accepted name moves NamedFormat on. After a cancel the next call compares the name
    // with the format again.
    NamedFormat = ChosenShape.Format;
    return true;
}

// The callbacks hold this object's pointer, so the report must not outlive it. Callers may replace
// single callbacks before the run, as RunWithOptions does with ShowMessage.
conversion::TConversionReport TMainFormSteps::RunReport() {
    conversion::TConversionReport report;
    report.ShowGauge = [this](bool visible) { Face.ShowGauge(visible); };
    report.SetPercent = [this](int percent) {
        Face.SetGaugeProgress(percent);
        KeepAlive();
    };
    report.ShowMessage = [this](const std::string& text) { ShowMessage(text); };
    // What the run waits for goes in front of the caption while it waits.
    report.ShowWaiting = [this](const std::string& text) {
        // An empty text means the waiting is over and brings the plain caption back.
        Face.SetCaption(text.empty() ? std::string(design::Caption) : text + " - " + design::Caption);
    };
    report.StopRequested = [this] {
        // Events are handled before the flag is read, so a close that arrives in this round stops
        // the run now and not at the next question.
        KeepAlive();
        // StopSignalled is tested first because calling an empty std::function throws.
        return StopWasRequested || (StopSignalled && StopSignalled());
    };
    // The run pumps nothing for the first interval: a short run looks as
    // it always did.
    LastEvents = std::chrono::steady_clock::now();
    return report;
}

conversion::TConversionReport TMainFormSteps::CountingReport(conversion::TConversionReport report,
                                                            const std::string& history, const std::string& table,
                                                            std::optional<conversion::TShapedCount>& count) const {
    // The paths are copied into the callback, but count is held by reference, so the caller's
    // variable must live as long as the report.
    report.CheckTables = [this, history, table, &count](const conversion::TShapedCount& counted) -> host::TDone {
        count = counted;
        // The number of parts is known only from the count, so the parts of a split table can be
        // checked no earlier than here. The count is stored first and is therefore kept even when
        // a part is refused.
        if (ChosenShape.SplitRows > 0) return conversion::PartsMayBeReplaced(history, table, counted.Tables);
        return {};
    };
    return report;
}

void TMainFormSteps::Convert() {
    Face.PaintNow();
    if (!ChosenShape.IsPlain()) return ConvertShaped();
    const conversion::TConversionReport report = RunReport();
    // Held until Convert returns, so also while the messages of the run and the warning below are
    // up. A click is ignored meanwhile, and a close is noted and carried out at the end of
    // Guarded.
    const TRunning running(IsRunning);
    const conversion::TConversionOutcome outcome =
        conversion::RunConversion(OpenDialog_HIS.FileName, SaveDialog_DBF.FileName, report);
    if (outcome != conversion::TConversionOutcome::Converted) return;
    // The plain table has a record per sample.
    auto read = conversion::ReadHisFile(OpenDialog_HIS.FileName);
    // RunConversion returns only an outcome, so the file is read again for its sample count. If
    // that reading fails, the warning is left out.
    if (read) WarnOfLongTable(SaveDialog_DBF.FileName, read->SampleCount());
}

void TMainFormSteps::ConvertShaped() {
    const std::string& history = OpenDialog_HIS.FileName;
    const std::string& table = SaveDialog_DBF.FileName;
    const bool split = ChosenShape.SplitRows > 0;
    // The command line's guards: a name for the other format, and what is
    // there in place of the table or its parts, unless it is a table.
    if (const auto named = conversion::FormatNamedBy(table); named && *named != ChosenShape.Format)
        return ShowMessage(
            FormatClashMessage(table, *named, ChosenShape.Format, conversion::NamedForTheFormat(table, ChosenShape)));
    // The parts of a split table are checked later, by the CheckTables callback. A table path that
    // is the history file itself also passes by this check and goes on to the run.
    if (!split && !host::IsSameFile(history, table))
        if (const host::TDone may = conversion::MayBeReplacedByTable(table); !may)
            return ShowMessage(conversion::NotReplacedMessage(table, may.Fault().Cause));
    // The lambda refers to this method's locals, which works because RunWithOptions calls it
    // before returning and does not keep it.
    RunWithOptions(
        history, table,
        [&](const conversion::TConversionReport& report) {
            return conversion::RunShapedConversion(history, table, ChosenShape, report);
        },
        NoRecordsNote(history));
}

void TMainFormSteps::RunWithOptions(const std::string& history, const std::string& table, const TShapedRun& run,
                                    const std::string& noRecordsNote) {
    const conversion::TTableShape& shape = ChosenShape;
    // The run reads the recordings once and tells what it will write.
    std::optional<conversion::TShapedCount> counted;
    // The report refers to counted, so counted is declared before it and outlives it.
    conversion::TConversionReport report = CountingReport(RunReport(), history, table, counted);
    report.MayReplace = conversion::IsTable;
    // The message comes once the run is over, with what was applied or
    // the cause of the failure.
    std::string message, cause;
    // Replaces the callback that would open a message box in the middle of the run. A later text
    // overwrites an earlier one, while notes are collected.
    report.ShowMessage = [&message](const std::string& text) { message = text; };
    report.ShowCause = [&cause](const std::string& text) { cause = text; };
    std::vector<std::string> notes;
    report.ShowNote = [&notes](const std::string& text) { notes.push_back(text); };
    conversion::TConversionOutcome outcome;
    {
        // The block ends the run before any message is shown. Destructors go in reverse order, so
        // the note comes back first and IsRunning is cleared after it, also when the run throws.
        const TRunning running(IsRunning);
        // The options' note leaves the gauge strip while the run shows its
        // progress there, and comes back however the run ends.
        struct TNoteBack {
            TFormFace& Face;
            std::string Note;
            ~TNoteBack() {
                if (!Note.empty()) Face.ShowOptionsNote(Note);
            }
        } noteBack{Face, shape.IsPlain() ? std::string() : AppliedOptionsLine(shape)};
        if (!noteBack.Note.empty()) Face.ShowOptionsNote({});
        outcome = run(report);
    }
    // A stopped run ends without a message. If a close asked for the stop, Guarded closes the
    // window next.
    if (outcome == conversion::TConversionOutcome::Stopped) return;
    if (outcome != conversion::TConversionOutcome::Converted) {
        if (!cause.empty()) message += "\n" + cause;
        return ShowMessage(message);
    }
    // The count stays empty when the run never reached CheckTables, and then nothing is said about
    // missing records.
    if (counted && counted->Rows == 0 && !noRecordsNote.empty()) notes.push_back(noRecordsNote);
    for (const std::string& note : notes) message += "\n" + note;
    // The options stand apart after an empty line. A message "M" with the note "N" and the options
    // "O" becomes "M\nN\n\nO".
    if (!shape.IsPlain()) message += "\n\n" + AppliedOptionsLine(shape);
    ShowMessage(message);
    // For a split table the warning names the first part but gives the record count of the largest
    // table.
    if (counted)
        WarnOfLongTable(shape.SplitRows > 0 ? conversion::TablePartPath(table, 1) : table, counted->LargestTable);
}

// Exactly SpreadsheetRows records still fit, so the warning begins with one more.
void TMainFormSteps::WarnOfLongTable(const std::string& tablePath, std::uint64_t records) {
    // A workbook puts the rows past a sheet's on further sheets.
    if (records > conversion::SpreadsheetRows && ChosenShape.Format != conversion::TTableFormat::Xlsx)
        ShowMessage(SpreadsheetWarning(tablePath, records));
}

void TMainFormSteps::TableOptionsClick() {
    // Lets the dialog test a choice with the same ShapeOf that is used below. No value means the
    // options are accepted, otherwise the refusal says why not.
    const auto check = [](const TTableOptions& options) -> std::optional<TOptionsRefusal> {
        const auto shaped = ShapeOf(options);
        if (!shaped) return shaped.Fault();
        return std::nullopt;
    };
    const std::optional<TTableOptions> chosen = Dialogs.AskTableOptions(ChosenOptions, check);
    if (!chosen) return;
    const auto shaped = ShapeOf(*chosen);
    // The dialog checked them; a face that did not leaves them as they were.
    if (!shaped) return;
    // Taken before ChosenShape is overwritten, since the note depends on the old shape as well as
    // the new one.
    const bool wasPlain = ChosenShape.IsPlain();
    ChosenOptions = *chosen;
    ChosenShape = *shaped;
    // Skipped only when the shape was plain and stays plain. Going back to plain still calls the
    // face, so that the former note does not stay.
    if (!wasPlain || !ChosenShape.IsPlain()) Face.ShowOptionsNote(AppliedOptionsLine(ChosenShape));
}

void TMainFormSteps::ConvertSeveralClick() {
    if (!OpenDialog_Several.ExecuteSeveral()) return;
    ConvertSeveral(OpenDialog_Several.FileNames);
}

void TMainFormSteps::LookAtRecordingClick() {
    if (!OpenDialog_HIS.Execute()) return;
    TLookAnswer answer;
    {
        // The view lives only in this block and is gone before ConvertFrom opens the next dialog.
        // The callback refers to it and must not be called after ShowRecording returns.
        TRecordingView view(OpenDialog_HIS.FileName);
        answer = Dialogs.ShowRecording(view, [this, &view] { SaveChart(view); });
    }
    if (answer == TLookAnswer::Convert) ConvertFrom(OpenDialog_HIS.FileName);
}

void TMainFormSteps::SaveChart(const TRecordingView& view) {
    // Without a finished reading and a chart there is nothing to save, and the request is passed
    // over silently.
    if (!view.Finished() || !view.HasChart()) return;
    const std::string& history = view.HistoryPath();
    // The last chart's name is offered again while the recording lies in the same folder. For
    // another folder a new name is made from the recording's.
    if (SaveDialog_Chart.FileName.empty() || host::FolderOf(SaveDialog_Chart.FileName) != host::FolderOf(history)) {
        const std::string table = conversion::TablePathFor(history, "");
        // Cuts four characters, so it relies on a table path ending in a dot and three letters.
        // From the nine characters of "b/run.dbf" the first five, "b/run", are kept.
        SaveDialog_Chart.FileName = table.substr(0, table.size() - 4) + "." + ChartDefaultExt;
    }
    if (!SaveDialog_Chart.Execute()) return;
    const std::string& chart = SaveDialog_Chart.FileName;
    if (const host::TDone clear = conversion::ChartPathIsFree(history, chart, ""); !clear)
        return ShowMessage(conversion::ChartErrorMessage(chart, clear.Fault().Cause));
    // Only the waiting text is passed on. Saving a chart is not a run here: IsRunning stays false,
    // and neither the gauge nor a stop callback is bound.
    conversion::TConversionReport waiting;
    waiting.ShowWaiting = [this](const std::string& text) {
        Face.SetCaption(text.empty() ? std::string(design::Caption) : text + " - " + design::Caption);
    };
    const auto placed = conversion::PutChartInPlace(chart, conversion::ChartSvg(view.Chart()), waiting);
    if (placed && *placed == conversion::TChartPlacing::Stopped) return;
    ShowMessage(placed ? conversion::ChartWrittenMessage(chart)
                       : conversion::ChartErrorMessage(chart, placed.Fault().Cause));
}

void TMainFormSteps::AboutClick() { Dialogs.ShowMessage(AboutCaption(), AboutText(Version)); }

void TMainFormSteps::KeepAlive() {
    const auto now = std::chrono::steady_clock::now();
    if (now - LastEvents < EventInterval) return;
    Face.ProcessPaintAndSystemEvents();
    // The clock is read again because handling events takes time itself. With a round from 200 to
    // 350 ms and an interval of 200 ms, the next one comes at 550 ms at the earliest, not at 400.
    LastEvents = std::chrono::steady_clock::now();
}

template <class TStep> void TMainFormSteps::Guarded(TStep step) {
    // KeepAlive handles window events in the middle of a run, so a command could arrive here while
    // an earlier one is still working.
    if (IsRunning) return;
    // Errors must not travel through the toolkit's event dispatch.
    try {
        step();
    } catch (const std::exception& error) {
        ShowException(error);
    }
    // Stands after the catch, so a requested close is also carried out when the step failed. A
    // stop through StopSignalled alone leaves this flag unset and the window open.
    if (StopWasRequested) Face.CloseNow();
}

void TMainFormSteps::Click() {
    Guarded([this] { SpeedButton1Click(); });
}

void TMainFormSteps::ClickWith(const std::string& historyPath) {
    Guarded([&] { ConvertFrom(historyPath); });
}

void TMainFormSteps::ClickWithFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> histories;
    for (const std::string& path : paths)
        if (conversion::HasHistoryExtension(path)) histories.push_back(path);
    // Counted after the other files are left out, so one history file dropped with a text file is
    // treated as a single one. ClickWith brings its own Guarded; inside another, a requested stop
    // would call CloseNow twice.
    if (histories.size() == 1) return ClickWith(histories.front());
    if (histories.empty()) return;
    Guarded([&] { ConvertSeveral(histories); });
}

void TMainFormSteps::MenuCommand(TMenuCommand command) {
    Guarded([&] {
        switch (command) {
        case TMenuCommand::TableOptions:
            return TableOptionsClick();
        case TMenuCommand::ConvertSeveral:
            return ConvertSeveralClick();
        case TMenuCommand::LookAtRecording:
            return LookAtRecordingClick();
        case TMenuCommand::About:
            return AboutClick();
        }
    });
}

bool TMainFormSteps::MayClose() {
    if (!IsRunning) return true;
    // The refusal only puts the close off. The run sees the flag the next time it calls
    // StopRequested, and Guarded closes the window when the step is over.
    RequestStop();
    return false;
}

void TMainFormSteps::ShowException(const std::exception& error) { Dialogs.ShowError(Title, WithFullStop(error.what())); }

void TMainFormSteps::ShowMessage(const std::string& text) { Dialogs.ShowMessage(Title, text); }

}  // namespace window
