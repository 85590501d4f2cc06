#include "Unit_main.h"

#include "ArtworkPainter.h"
#include "FormDesign.h"
#include "QtApplication.h"
#include "TCGauge.h"
#include "TSpeedButton.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMoveEvent>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QUrl>

namespace window {

namespace {

QFont FormFont() {
    QFont font(QString::fromUtf8(design::FontName));
    font.setPixelSize(-design::FontHeight);
    // Where that face is missing, the nearest plain sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QRect QtRect(const design::TRect& r) { return QRect(r.Left, r.Top, r.Width, r.Height); }

// During a run the window takes no input: clicks, keys and drops on it are
// dropped while its painting and the system's messages are handled.
class TInputDropper : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }
};

// The local files among dropped ones, in the system's spelling.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.push_back(Utf8Of(QDir::toNativeSeparators(url.toLocalFile())));
    return files;
}

// Any local file is taken: the steps say what becomes of each.
bool HoldsLocalFile(const QMimeData* data) { return !DroppedFiles(data).empty(); }

}  // namespace

TForm_Main::TForm_Main(TUserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      FormSteps(dialogs, *this, Utf8Of(ApplicationTitle())) {
    setObjectName(QStringLiteral("Form_Main"));
    setWindowTitle(QStringOf(design::Caption));
    setWindowIcon(ApplicationIcon());
    setFixedSize(design::ClientWidth, design::ClientHeight);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColorOf(design::FormColour));
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(FormFont());
    setAcceptDrops(true);
    // The window stays on top of the others, and the pointer may rest on it
    // while another one is active: its tips show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    SpeedButton1 = new TSpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(QtRect(design::ButtonRect));
    SpeedButton1->SetGlyph([](qreal ratio) { return DrawArtwork(ratio, QColorOf(design::FormColour)); });
    connect(SpeedButton1, &TSpeedButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });

    CGauge_Progress = new TCGauge(this);
    CGauge_Progress->setObjectName(QStringLiteral("CGauge_Progress"));
    CGauge_Progress->SetForeColor(QColorOf(design::GaugeFill));
    CGauge_Progress->SetBackColor(QColorOf(design::GaugeBack));
    CGauge_Progress->setGeometry(QtRect(design::GaugeRect));

    // The note sits on the gauge, drawn as the gauge is: a single black
    // border, the bar's colour on white.
    Label_Options = new QLabel(this);
    Label_Options->setObjectName(QStringLiteral("Label_Options"));
    Label_Options->setGeometry(QtRect(design::GaugeRect));
    Label_Options->setAlignment(Qt::AlignCenter);
    Label_Options->setTextFormat(Qt::PlainText);
    Label_Options->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; }")
                                     .arg(QColorOf(design::GaugeBack).name(), QColorOf(design::GaugeFill).name(),
                                          QColorOf(design::GaugeBorder).name()));
    Label_Options->hide();

    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu_Additions"));
    for (const TMenuItem& item : MenuItems()) {
        QAction* action = Menu->addAction(QStringOf(item.Text));
        const TMenuCommand command = item.Command;
        connect(action, &QAction::triggered, this, [this, command] { FormSteps.MenuCommand(command); });
    }

    // The end of the session stops a run like closing the window does.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { StopAndClose(); });
    CentreOnScreen();
}

void TForm_Main::SpeedButton1Click(QObject* /*Sender*/) { FormSteps.Click(); }

void TForm_Main::ConvertFrom(const QString& historyPath) {
    FormSteps.ClickWith(Utf8Of(QDir::toNativeSeparators(historyPath)));
}

void TForm_Main::StopAndClose() {
    FormSteps.RequestStop();
    // Idle, the window closes now; during a run, once the run has stopped.
    if (!FormSteps.Running()) close();
}

void TForm_Main::closeEvent(QCloseEvent* event) {
    if (FormSteps.MayClose())
        QWidget::closeEvent(event);
    else
        event->ignore();
}

void TForm_Main::dragEnterEvent(QDragEnterEvent* event) {
    if (!FormSteps.Running() && HoldsLocalFile(event->mimeData())) event->acceptProposedAction();
}

void TForm_Main::dropEvent(QDropEvent* event) {
    if (FormSteps.Running() || !HoldsLocalFile(event->mimeData())) return;
    event->acceptProposedAction();
    const std::vector<std::string> files = DroppedFiles(event->mimeData());
    // After the drop has been answered: the dialogs it opens run their own
    // event loops.
    QTimer::singleShot(0, this, [this, files] { FormSteps.ClickWithFiles(files); });
}

QMenu* TForm_Main::AdditionsMenu() { return Menu; }

void TForm_Main::ShowAdditionsMenu(const QPoint& at) {
    if (FormSteps.Running()) return;
    Menu->exec(at);
}

void TForm_Main::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard (the Menu key): at the button's corner, as Shift+F10.
    if (event->reason() == QContextMenuEvent::Keyboard)
        ShowAdditionsMenu(mapToGlobal(QtRect(design::ButtonRect).topLeft()));
    else
        ShowAdditionsMenu(event->globalPos());
}

void TForm_Main::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 is the Menu key's other half, which Qt leaves to the program.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        ShowAdditionsMenu(mapToGlobal(QtRect(design::ButtonRect).topLeft()));
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm_Main::ShowOptionsNote(const std::string& note) {
    if (note.empty()) {
        Label_Options->hide();
        return;
    }
    const QRect inside = Label_Options->contentsRect().adjusted(2, 0, -2, 0);
    Label_Options->setText(Label_Options->fontMetrics().elidedText(QStringOf(note), Qt::ElideRight, inside.width()));
    Label_Options->setToolTip(QStringOf(note));
    Label_Options->raise();
    Label_Options->show();
}

void TForm_Main::CentreOnScreen() {
    // The whole frame, title bar included, centred on the screen; a window's
    // position is its frame's.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect centred(QPoint(), frameGeometry().size());
        centred.moveCenter(screen->geometry().center());
        move(centred.topLeft());
    }
}

void TForm_Main::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    CentreOnScreen();
}

void TForm_Main::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The first move after the window is shown is the window manager
    // putting its frame around it: centre again with the frame counted.
    if (!Centred && isVisible() && frameGeometry().size() != size()) {
        Centred = true;
        CentreOnScreen();
    }
}

void TForm_Main::PaintNow() { repaint(); }

void TForm_Main::CloseNow() { close(); }

void TForm_Main::ShowGauge(bool visible) { CGauge_Progress->setVisible(visible); }

void TForm_Main::SetGaugeProgress(int percent) { CGauge_Progress->SetProgress(percent); }

void TForm_Main::SetCaption(const std::string& caption) { setWindowTitle(QStringOf(caption)); }

void TForm_Main::ProcessPaintAndSystemEvents() {
    TInputDropper dropper;
    qApp->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&dropper);
}

}  // namespace window
