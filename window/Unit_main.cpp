/*
 * A fixed-size window turns one button click into one conversion. The constructor builds the
 * button, the gauge and the two file dialogs as children of the form, which Qt deletes with it. A
 * click reaches SpeedButton1Clicked, which calls SpeedButton1Click inside a try block; that one
 * asks for both names and hands them to RunConversion. The run talks back through callbacks in the
 * report, which move the gauge, show messages and ask whether to stop.
 */
#include "Unit_main.h"

#include "Application.h"
#include "Artwork.h"
#include "Conversion.h"
#include "FileDialog.h"
#include "TCGauge.h"
#include "TSpeedButton.h"
#include "UserDialogs.h"

#include <QGuiApplication>
#include <QScreen>

namespace window {

namespace {

const QSize ClientSize(237, 178);
const QColor FormColour(61, 56, 48);
const QColor GaugeFill(50, 55, 252);
// Used by the constructor and by resizeEvent, so both place the gauge alike.
constexpr int GaugeHeight = 13;

QFont FormFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    // Pixels rather than points, because the window and its children are laid out in fixed pixels
    // and must not be outgrown by text on a high-DPI setting.
    font.setPixelSize(11);
    // Where that face is missing, the nearest plain sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

// CustomizeWindowHint turns off the default title bar, so the hints listed after it decide what
// appears: a title, the system menu and a close button, but no minimise or maximise button.
TForm_Main::TForm_Main(TUserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      Dialogs(dialogs) {
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(QStringLiteral("無紙紀錄儀HIS轉DBF轉檔程式"));
    setFixedSize(ClientSize);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, FormColour);
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(FormFont());

    SpeedButton1 = new TSpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // The button ends at 9 + 220 = 229 of 237 across and 8 + 150 = 158 down; the gauge starts at
    // 178 - 13 = 165, which leaves 7 pixels between them.
    SpeedButton1->setGeometry(9, 8, 220, 150);
    SpeedButton1->SetGlyph([](qreal ratio) { return DrawArtwork(ratio, FormColour); });
    // Connected to the slot that catches exceptions, not to SpeedButton1Click itself.
    connect(SpeedButton1, &TSpeedButton::clicked, this, &TForm_Main::SpeedButton1Clicked);

    CGauge_Progress = new TCGauge(this);
    CGauge_Progress->setObjectName(QStringLiteral("CGauge_Progress"));
    CGauge_Progress->SetForeColor(GaugeFill);
    CGauge_Progress->SetBackColor(Qt::white);
    CGauge_Progress->setGeometry(0, height() - GaugeHeight, width(), GaugeHeight);

    OpenDialog_HIS = new TFileDialog(TFileDialog::TKind::Open, Dialogs, this);
    OpenDialog_HIS->setObjectName(QStringLiteral("OpenDialog_HIS"));
    OpenDialog_HIS->Title = QStringLiteral("Please Select the HIS File");
    OpenDialog_HIS->Filter = QStringLiteral("History File (*.HIS)|*.HIS;*.his");

    SaveDialog_DBF = new TFileDialog(TFileDialog::TKind::Save, Dialogs, this);
    SaveDialog_DBF->setObjectName(QStringLiteral("SaveDialog_DBF"));
    SaveDialog_DBF->Title = QStringLiteral("Please Input the output DBF file name");
    SaveDialog_DBF->Filter = QStringLiteral("DBF File (*.dbf)|*.dbf");
    SaveDialog_DBF->DefaultExt = QStringLiteral("dbf");

    // Centred on the screen the window opens on.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a 1920 x 1080 screen at the origin the centre is (959, 539), and the 237 x 178
        // rectangle lands with its top left corner at (841, 451).
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

// Cancelling either dialog returns before the report is built, so no conversion starts.
void TForm_Main::SpeedButton1Click(QObject* /*Sender*/) {
    if (!OpenDialog_HIS->Execute()) return;
    if (!SaveDialog_DBF->Execute()) return;
    // The run pumps no events until it ends, so the window is painted once
    // now where the dialogs covered it.
    repaint();

    conversion::TConversionReport report;
    report.ShowGauge = [this](bool visible) { CGauge_Progress->setVisible(visible); };
    report.SetPercent = [this](int percent) { CGauge_Progress->SetProgress(percent); };
    report.ShowMessage = [this](const std::string& text) { ShowMessage(QString::fromStdString(text)); };
    // Read at each click, so a function bound after construction, as main does, still takes
    // effect.
    report.StopRequested = StopRequested;
    conversion::RunConversion(OpenDialog_HIS->FileName.toStdString(), SaveDialog_DBF->FileName.toStdString(),
                              report);
}

void TForm_Main::SpeedButton1Clicked() {
    // Errors must not travel through Qt's event dispatch: the application's
    // error display shows them here and the window carries on.
    try {
        SpeedButton1Click(SpeedButton1);
    } catch (const std::exception& error) {
        ShowException(this, Dialogs, error);
    }
}

void TForm_Main::ShowMessage(const QString& text) { Dialogs.ShowMessage(this, ApplicationTitle(), text); }

// Qt holds back the resize event of a widget that has not been shown, so setFixedSize in the
// constructor does not get here before the gauge exists.
void TForm_Main::resizeEvent(QResizeEvent* event) {
    // The gauge is docked to the bottom edge across the whole width.
    CGauge_Progress->setGeometry(0, height() - GaugeHeight, width(), GaugeHeight);
    QWidget::resizeEvent(event);
}

}  // namespace window
