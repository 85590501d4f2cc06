#include "MainForm.h"

#include "Application.h"
#include "FormDesign.h"
#include "Messages.h"
#include "RecordingView.h"
#include "TableNames.h"
#include "UserDialogs.h"
#include "host/Host.h"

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
    // With table options, a recording they cannot apply to is said so
    // before the table is named; the recorder's click asks both names first.
    if (OptionsChosen() && !RecordingsFit(OneFileRequest())) return;
    if (!AskTableName()) return;
    Convert();
}

void TMainFormSteps::ConvertFrom(const std::string& historyPath) {
    if (historyPath.empty()) return;
    // A file that is missing or no history file is said so at once, rather
    // than after the user has named a table for it.
    conversion::TRunRequest request = OneFileRequest();
    request.Histories = {historyPath};
    if (!RecordingsFit(request)) return;
    OpenDialog_HIS.FileName = historyPath;
    if (!AskTableName()) return;
    Convert();
}

conversion::TRunRequest TMainFormSteps::OneFileRequest() const {
    conversion::TRunRequest request;
    request.Histories = {OpenDialog_HIS.FileName};
    request.Target = conversion::TRunTarget::Table;
    request.Shape = ChosenShape;
    return request;
}

bool TMainFormSteps::RecordingsFit(const conversion::TRunRequest& request) {
    const auto plan = conversion::PlanRun(request);
    if (!plan) {
        ShowMessage(conversion::FixedText(plan.Fault()));
        return false;
    }
    if (const conversion::TPlannedTable* unreadable = plan->FirstUnreadable()) {
        ShowMessage(conversion::HistoryFileMessage(unreadable->History(), unreadable->Unreadable));
        return false;
    }
    return true;
}

bool TMainFormSteps::AskTableName() {
    // CSV text and workbooks are offered as such; otherwise this is the
    // recorder's dialog.
    switch (ChosenShape.Format) {
    case conversion::TTableFormat::Csv:
        SaveDialog_DBF.Filter = CsvFilter();
        break;
    case conversion::TTableFormat::Xlsx:
        SaveDialog_DBF.Filter = XlsxFilter();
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
    NamedFormat = ChosenShape.Format;
    return true;
}

conversion::TRunEvents TMainFormSteps::RunEvents() {
    conversion::TRunEvents events;
    events.ShowGauge = [this](bool visible) { Face.ShowGauge(visible); };
    events.SetPercent = [this](int percent) {
        Face.SetGaugeProgress(percent);
        KeepAlive();
    };
    // What the run waits for goes in front of the caption while it waits.
    events.ShowWaiting = [this](const std::string& text) {
        Face.SetCaption(text.empty() ? std::string(design::Caption) : text + " - " + design::Caption);
    };
    events.StopRequested = [this] {
        KeepAlive();
        return StopWasRequested || (StopSignalled && StopSignalled());
    };
    // The run pumps nothing for the first interval: a short run looks as
    // it always did.
    LastEvents = std::chrono::steady_clock::now();
    return events;
}

conversion::TRunResult TMainFormSteps::WithoutOptionsNote(const std::function<conversion::TRunResult()>& run) {
    struct TNoteBack {
        TFormFace& Face;
        std::string Note;
        ~TNoteBack() {
            if (!Note.empty()) Face.ShowOptionsNote(Note);
        }
    } noteBack{Face, OptionsChosen() ? OptionsLine() : std::string()};
    if (!noteBack.Note.empty()) Face.ShowOptionsNote({});
    const TRunning running(IsRunning);
    return run();
}

void TMainFormSteps::Convert() {
    conversion::TRunRequest request = OneFileRequest();
    request.Table = SaveDialog_DBF.FileName;
    RunOneTable(request);
}

void TMainFormSteps::RunOneTable(const conversion::TRunRequest& request) {
    Face.PaintNow();
    const conversion::TTableShape& shape = request.Shape;
    // The recorder's click: its fixed texts stay the first line of its boxes.
    const bool recorders = !OptionsChosen();
    const auto planned = conversion::PlanRun(request);
    if (!planned) return ShowMessage(conversion::FixedText(planned.Fault()));
    const conversion::TPlannedTable& table = planned->Tables.front();
    // The recorder's click names a table of any extension, as it always did.
    if (!recorders && table.NamedFormat)
        return ShowMessage(FormatClashMessage(table.Table, *table.NamedFormat, shape.Format,
                                              conversion::NamedForTheFormat(table.Table, shape)));
    if (table.Refusal) {
        const std::string why = conversion::FixedText(*table.Refusal);
        return ShowMessage(recorders ? conversion::OutputErrorMessage(table.Table) + "\n" + why : why);
    }

    // The message comes once the run is over, with the notes and what was
    // applied, or the cause of the failure below its fixed text.
    conversion::TRunEvents events = RunEvents();
    std::vector<std::string> notes = table.Notes;
    events.ShowNote = [&notes](const std::string& text) { notes.push_back(text); };
    const conversion::TRunResult result = WithoutOptionsNote([&] { return conversion::Run(*planned, events); });
    if (result.Stopped || result.Tables.empty()) return;
    const conversion::TTableEnd& end = result.Tables.front();
    if (!end) {
        const std::string cause = conversion::CauseBelow(end.Fault());
        return ShowMessage(conversion::FixedText(end.Fault()) + (cause.empty() ? "" : "\n" + cause));
    }
    std::string message = *end;
    if (const auto none = table.NoRecords(); none != conversion::TPlannedTable::TNoRecords::Some)
        notes.push_back(NoRecordsNote(table.History(), none == conversion::TPlannedTable::TNoRecords::NoneRecorded));
    for (const std::string& note : notes) message += "\n" + note;
    if (!recorders) message += "\n\n" + OptionsLine();
    ShowMessage(message);
    WarnOfLongTable(table);
}

void TMainFormSteps::WarnOfLongTable(const conversion::TPlannedTable& table) {
    if (table.LongerThanSpreadsheets(ChosenShape))
        ShowMessage(SpreadsheetWarning(table.FirstTable(ChosenShape), table.Count->LargestTable));
}

void TMainFormSteps::TableOptionsClick() {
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
    const bool wereChosen = OptionsChosen();
    ChosenOptions = *chosen;
    ChosenShape = *shaped;
    if (wereChosen || OptionsChosen()) Face.ShowOptionsNote(OptionsLine());
}

void TMainFormSteps::ConvertSeveralClick() {
    if (!OpenDialog_Several.ExecuteSeveral()) return;
    ConvertSeveral(OpenDialog_Several.FileNames);
}

void TMainFormSteps::LookAtRecordingClick() {
    if (!OpenDialog_HIS.Execute()) return;
    // A file that cannot be read, or that the table options find nothing to
    // look at in, gets its message instead of a look with nothing in it.
    if (!RecordingsFit(OneFileRequest())) return;
    TLookAnswer answer;
    std::string failure;
    {
        TRecordingView view(OpenDialog_HIS.FileName, ChosenShape);
        answer = Dialogs.ShowRecording(view, [this, &view] { SaveChart(view); });
        // What only the reading finds ends the look (the dialog closes
        // itself), and gets the same message.
        if (view.Finished()) failure = view.Failure();
    }
    if (!failure.empty()) return ShowMessage(failure);
    if (answer == TLookAnswer::Convert) ConvertFrom(OpenDialog_HIS.FileName);
}

void TMainFormSteps::SaveChart(const TRecordingView& view) {
    if (!view.Finished() || !view.HasChart()) return;
    const std::string& history = view.HistoryPath();
    if (SaveDialog_Chart.FileName.empty() || host::FolderOf(SaveDialog_Chart.FileName) != host::FolderOf(history)) {
        const std::string table = conversion::TablePathFor(history, "");
        SaveDialog_Chart.FileName = table.substr(0, table.size() - 4) + "." + ChartDefaultExt;
    }
    if (!SaveDialog_Chart.Execute()) return;
    // The chart drawn for the look is the one put in place.
    conversion::TRunRequest request;
    request.Histories = {history};
    request.Chart = SaveDialog_Chart.FileName;
    request.ChartText = conversion::ChartSvg(view.Chart());
    const auto planned = conversion::PlanRun(request);
    if (!planned) return ShowMessage(conversion::FixedText(planned.Fault()));
    const conversion::TRunResult result = conversion::Run(*planned, RunEvents());
    if (const auto& chart = result.Chart) ShowMessage(*chart ? **chart : conversion::FixedText(chart->Fault()));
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
    if (IsRunning) return;
    std::vector<std::string> histories, others;
    for (const std::string& path : paths) (conversion::HasHistoryExtension(path) ? histories : others).push_back(path);
    Guarded([&] {
        if (histories.size() == 1) return ConvertFrom(histories.front());
        if (!histories.empty()) ConvertSeveral(histories);
    });
    // A file left out is never left out without a word: after the history
    // files' own message, unless a close ended their run and the window.
    if (!others.empty() && !StopWasRequested) ShowMessage(LeftOutMessage(others, histories.empty()));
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
