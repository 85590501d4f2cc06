// The program's only window on Qt: a picture button that converts one
// history file into one table per click, two file dialogs and a progress
// gauge. The click's steps are the shared ones (MainForm.h).
#pragma once

#include "MainForm.h"

#include <QWidget>

class QLabel;
class QMenu;

namespace window {

class TCGauge;
class TSpeedButton;
class TUserDialogs;

class TForm_Main : public QWidget, private TFormFace {
    Q_OBJECT

public:
    explicit TForm_Main(TUserDialogs& dialogs, QWidget* parent = nullptr);

    // The button's click handler: asks for the history file and the table,
    // then converts on this thread, the gauge showing the progress; an error
    // (an impossible start date or time) goes to the error display. Ignored
    // while a run goes on.
    void SpeedButton1Click(QObject* Sender);
    // Goes on with the save dialog for a history file given from outside,
    // as if it had been chosen in the open dialog; errors are shown.
    void ConvertFrom(const QString& historyPath);
    // The menu of the additions (a right-click anywhere on the window, the
    // Menu key, Shift+F10): a menu whose actions run the form's menu
    // commands.
    QMenu* AdditionsMenu();

    TMainFormSteps& Steps() { return FormSteps; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void PaintNow() override;
    void ShowGauge(bool visible) override;
    void SetGaugeProgress(int percent) override;
    void SetCaption(const std::string& caption) override;
    void ProcessPaintAndSystemEvents() override;
    void CloseNow() override;
    void ShowOptionsNote(const std::string& note) override;
    void ShowAdditionsMenu(const QPoint& at);
    void CentreOnScreen();
    void StopAndClose();

    TMainFormSteps FormSteps;
    TSpeedButton* SpeedButton1;
    TCGauge* CGauge_Progress;
    // In the gauge strip while table options are chosen and no run goes on.
    QLabel* Label_Options = nullptr;
    QMenu* Menu = nullptr;
    bool Centred = false;
};

}  // namespace window
