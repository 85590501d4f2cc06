// The program's only window: a picture button that converts one history
// file into one table per click, two file dialogs and a progress gauge.
#pragma once

#include <QWidget>

#include <functional>

namespace window {

class TCGauge;
class TFileDialog;
class TSpeedButton;
class TUserDialogs;

class TForm_Main : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Main(TUserDialogs& dialogs, QWidget* parent = nullptr);

    // Asks for the history file and the table, then converts on this
    // thread, the gauge showing the progress. An impossible start date or
    // time is thrown (conversion::EConvertError) for the error display.
    void SpeedButton1Click(QObject* Sender);

    // Asked while a run goes on; true stops it cleanly: its temporary file
    // is removed, the table is left as it was and no message is shown.
    // Start-up binds it to the stop signals; left empty, runs are not
    // stopped.
    std::function<bool()> StopRequested;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void SpeedButton1Clicked();

private:
    void ShowMessage(const QString& text);

    TUserDialogs& Dialogs;
    TSpeedButton* SpeedButton1;
    TCGauge* CGauge_Progress;
    TFileDialog* OpenDialog_HIS;
    TFileDialog* SaveDialog_DBF;
};

}  // namespace window
