#include "MainForm.h"

#include "Application.h"
#include "Conversion.h"
#include "FormDesign.h"
#include "HisFile.h"
#include "Messages.h"
#include "UserDialogs.h"

namespace window {

TMainFormSteps::TMainFormSteps(TUserDialogs& dialogs, TFormFace& face, std::string applicationTitle)
    : OpenDialog_HIS(TFileDialog::TKind::Open, dialogs),
      SaveDialog_DBF(TFileDialog::TKind::Save, dialogs),
      Dialogs(dialogs),
      Face(face),
      Title(std::move(applicationTitle)) {
    OpenDialog_HIS.Title = design::OpenTitle;
    OpenDialog_HIS.Filter = design::OpenFilter;
    SaveDialog_DBF.Title = design::SaveTitle;
    SaveDialog_DBF.Filter = design::SaveFilter;
    SaveDialog_DBF.DefaultExt = design::SaveDefaultExt;
}

void TMainFormSteps::SpeedButton1Click() {
    if (!OpenDialog_HIS.Execute()) return;
    if (!SaveDialog_DBF.Execute()) return;
    Convert();
}

void TMainFormSteps::ConvertFrom(const std::string& historyPath) {
    if (historyPath.empty()) return;
    // A file that is missing or no history file is said so at once, rather
    // than after the user has named a table for it.
    if (auto read = conversion::ReadHisFile(historyPath); auto* fault = std::get_if<conversion::THisFault>(&read)) {
        ShowMessage(conversion::HistoryFileMessage(historyPath, fault->Detail));
        return;
    }
    OpenDialog_HIS.FileName = historyPath;
    if (!SaveDialog_DBF.Execute()) return;
    Convert();
}

void TMainFormSteps::Convert() {
    Face.PaintNow();
    conversion::TConversionReport report;
    report.ShowGauge = [this](bool visible) { Face.ShowGauge(visible); };
    report.SetPercent = [this](int percent) {
        Face.SetGaugeProgress(percent);
        KeepAlive();
    };
    report.ShowMessage = [this](const std::string& text) { ShowMessage(text); };
    // What the run waits for goes in front of the caption while it waits.
    report.ShowWaiting = [this](const std::string& text) {
        Face.SetCaption(text.empty() ? std::string(design::Caption) : text + " - " + design::Caption);
    };
    report.StopRequested = [this] {
        KeepAlive();
        return StopWasRequested || (StopSignalled && StopSignalled());
    };
    // The run pumps nothing for the first interval: a short run looks as
    // it always did.
    LastEvents = std::chrono::steady_clock::now();
    IsRunning = true;
    struct TRunning {
        bool& Flag;
        ~TRunning() { Flag = false; }
    } running{IsRunning};
    conversion::RunConversion(OpenDialog_HIS.FileName, SaveDialog_DBF.FileName, report);
}

void TMainFormSteps::KeepAlive() {
    const auto now = std::chrono::steady_clock::now();
    if (now - LastEvents < EventInterval) return;
    Face.ProcessPaintAndSystemEvents();
    LastEvents = std::chrono::steady_clock::now();
}

template <class TStep> void TMainFormSteps::Guarded(TStep step) {
    if (IsRunning) return;
    // Errors must not travel through the toolkit's event dispatch.
    try {
        step();
    } catch (const std::exception& error) {
        ShowException(error);
    }
    if (StopWasRequested) Face.CloseNow();
}

void TMainFormSteps::Click() {
    Guarded([this] { SpeedButton1Click(); });
}

void TMainFormSteps::ClickWith(const std::string& historyPath) {
    Guarded([&] { ConvertFrom(historyPath); });
}

bool TMainFormSteps::MayClose() {
    if (!IsRunning) return true;
    RequestStop();
    return false;
}

void TMainFormSteps::ShowException(const std::exception& error) { Dialogs.ShowError(Title, WithFullStop(error.what())); }

void TMainFormSteps::ShowMessage(const std::string& text) { Dialogs.ShowMessage(Title, text); }

}  // namespace window
