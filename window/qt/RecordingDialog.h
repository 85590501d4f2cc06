// The look at a recording on Qt widgets: the facts of the recording, the
// channels' statistics and the chart painted natively, with "Save chart as
// SVG…", "Convert…" and Close. The view reads the recording on a thread of
// its own; the dialog asks it how far it is while its event loop runs, and
// closes, Closed, when it fails.
#pragma once

#include "UserDialogs.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace window {

class TChartView;
class TRecordingView;

class TRecordingDialog : public QDialog {
    Q_OBJECT

public:
    TRecordingDialog(TRecordingView& view, std::function<void()> saveChart, QWidget* parent = nullptr);

    // Convert when "Convert…" ended it.
    TLookAnswer Answer() const { return Chosen; }

private:
    void Poll();
    void ShowFinished();

    TRecordingView& View;
    std::function<void()> SaveChartStep;
    TLookAnswer Chosen = TLookAnswer::Closed;
    QTimer Watch;
    QLabel* Reading;
    QProgressBar* Progress;
    QFormLayout* Facts;
    QTableWidget* Statistics;
    TChartView* Chart;
    QPushButton* SaveChart;
};

}  // namespace window
