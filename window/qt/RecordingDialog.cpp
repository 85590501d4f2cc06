/*
 * Builds the dialog in its reading state and turns it into the finished look once the view is
 * done. The constructor lays out the widgets, starts a timer and polls once; a poll moves the bar
 * or, when the view has finished, stops the timer and fills in the facts, statistics and chart. A
 * failed view closes the dialog instead. The answer stays Closed unless the convert button sets it
 * before accepting, while saving the chart leaves the dialog open.
 */
#include "RecordingDialog.h"

#include "ChartPainter.h"
#include "QtApplication.h"
#include "RecordingView.h"
#include "WindowTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace window {

// The view is kept by reference, and its chart is later shown by pointer, so the view must outlive
// the dialog. `saveChart` may be empty; its button then does nothing.
TRecordingDialog::TRecordingDialog(TRecordingView& view, std::function<void()> saveChart, QWidget* parent)
    : QDialog(parent), View(view), SaveChartStep(std::move(saveChart)) {
    setObjectName(QStringLiteral("Recording"));
    setWindowTitle(QStringOf(LookCaption(view.Caption())));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    Reading = new QLabel(QStringOf(LookReading(0)), this);
    Reading->setObjectName(QStringLiteral("Reading"));
    Reading->setWordWrap(true);
    Reading->setTextFormat(Qt::PlainText);
    layout->addWidget(Reading);
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 100);
    layout->addWidget(Progress);

    auto* top = new QHBoxLayout;
    Facts = new QFormLayout;
    top->addLayout(Facts);
    Statistics = new QTableWidget(this);
    Statistics->setObjectName(QStringLiteral("Statistics"));
    Statistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Statistics->verticalHeader()->hide();
    Statistics->hide();
    top->addWidget(Statistics, 1);
    layout->addLayout(top);

    // The chart takes the room the rest leaves, with no scrolling.
    Chart = new TChartView(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    layout->addWidget(Chart, 1);

    auto* buttons = new QDialogButtonBox(this);
    SaveChart = buttons->addButton(QStringOf(SaveChartButton()), QDialogButtonBox::ActionRole);
    SaveChart->setObjectName(QStringLiteral("SaveChart"));
    // Enabled in ShowFinished, and only when there is a chart. The convert and close buttons work
    // while the reading still goes on.
    SaveChart->setEnabled(false);
    QPushButton* convert = buttons->addButton(QStringOf(ConvertButton()), QDialogButtonBox::AcceptRole);
    convert->setObjectName(QStringLiteral("Convert"));
    QPushButton* close = buttons->addButton(QStringOf(CloseButton()), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("Close"));
    connect(SaveChart, &QPushButton::clicked, this, [this] {
        if (SaveChartStep) SaveChartStep();
    });
    connect(convert, &QPushButton::clicked, this, [this] {
        // Set before accept() ends the dialog, so that Answer() is right as soon as its event loop
        // returns. Close goes through reject() and leaves the answer Closed.
        Chosen = TLookAnswer::Convert;
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    resize(980, 720);
    connect(&Watch, &QTimer::timeout, this, &TRecordingDialog::Poll);
    Watch.start(50);
    // Polls at once, so that a view already finished shows its results without waiting 50 ms for
    // the first tick. This comes last because ShowFinished fills the widgets made above.
    Poll();
}

void TRecordingDialog::Poll() {
    if (!View.Finished()) {
        Progress->setValue(View.Percent());
        Reading->setText(QStringOf(LookReading(View.Percent())));
        return;
    }
    // Stopped first, so that ShowFinished runs once: a second run would add the rows of facts
    // again.
    Watch.stop();
    ShowFinished();
}

void TRecordingDialog::ShowFinished() {
    // A recording that cannot be looked at ends the look: the form says
    // why. Queued, so that a view that failed before the dialog runs its
    // event loop ends that loop too.
    if (!View.Failure().empty()) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    Progress->hide();
    Reading->hide();
    for (const auto& [label, value] : View.Facts()) {
        auto* shown = new QLabel(QStringOf(value), this);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Facts->addRow(QStringOf(label), shown);
    }
    const auto& header = View.StatisticsHeader();
    const auto& rows = View.Statistics();
    // The counts come before the labels and cells, since the table takes those only for columns
    // and rows it already has.
    Statistics->setColumnCount(static_cast<int>(header.size()));
    Statistics->setRowCount(static_cast<int>(rows.size()));
    QStringList labels;
    for (const std::string& label : header) labels << QStringOf(label);
    Statistics->setHorizontalHeaderLabels(labels);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(QStringOf(rows[r][c]));
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            Statistics->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    Statistics->resizeColumnsToContents();
    Statistics->show();
    if (View.HasChart()) {
        Chart->SetChart(&View.Chart());
        SaveChart->setEnabled(true);
    }
}

}  // namespace window
