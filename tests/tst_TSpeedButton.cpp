// The picture button: its ground colour transparent, the edge it shows under
// the pointer and while pressed, and the picture drawn for the screen's
// pixel density.
#include "ArtworkPainter.h"
#include "PictureRuns.h"
#include "TSpeedButton.h"

#include <QtTest>

namespace {

// Fills the parent behind the button, so a pixel of this colour there means the button let its
// ground show through. It differs from the picture's yellow and red and from both edge colours.
const QColor Background(61, 56, 48);

// A 20 × 10 picture: yellow ground with a red square at (4, 2)-(7, 5).
QImage SmallPicture(qreal) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 0));
    for (int y = 2; y < 6; ++y)
        for (int x = 4; x < 8; ++x) image.setPixelColor(x, y, Qt::red);
    return image;
}

}  // namespace

// Two kinds of check share this class. The first two tests build a fresh TScene for each row and
// read single pixels from the rendered parent. The others compare DrawArtwork and DrawIcon with
// expected sizes and colours or with the files of the build, and need no widget.
class tst_TSpeedButton : public QObject {
    Q_OBJECT

private:
    // The button on a parent of the window's colour, rendered whole.
    struct TScene {
        // Must stay declared before Button: members are built in this order, and the button takes
        // this widget as its parent. The parent also deletes it, hence the raw pointer.
        QWidget Parent;
        window::TSpeedButton* Button;
        TScene() : Button(new window::TSpeedButton(&Parent)) {
            QPalette colours = Parent.palette();
            colours.setColor(QPalette::Window, Background);
            Parent.setPalette(colours);
            Parent.setAutoFillBackground(true);
            Parent.resize(40, 30);
            // One row taller than the picture, so the bottom edge at y = 10 lies below the
            // picture's last row.
            Button->setGeometry(10, 10, 20, 11);
            Button->SetGlyph(SmallPicture);
        }
        QColor At(int x, int y) {
            // Renders the parent with its child anew on each call, so state changed in between is
            // seen, and the window need not be shown. Positions count from the button's corner in
            // logical units: at ratio 2, (4, 2) becomes (14, 12) and reads pixel (28, 24).
            const QImage image = Parent.grab().toImage();
            return image.pixelColor(QPoint(10 + x, 10 + y) * image.devicePixelRatio());
        }
    };

private slots:
    void groundIsTransparent() {
        TScene scene;
        QCOMPARE(scene.At(1, 1), Background);
        QCOMPARE(scene.At(15, 8), Background);
        QCOMPARE(scene.At(5, 3), QColor(Qt::red));
    }

    void edgeFollowsThePointerAndThePress_data() {
        QTest::addColumn<bool>("under");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<QColor>("bottomRight");
        QTest::addColumn<QColor>("squareStart");  // the pixel at (4, 2)
        QTest::newRow("idle") << false << false << Background << Background << QColor(Qt::red);
        QTest::newRow("under the pointer") << true << false << QColor(Qt::white) << QColor(128, 128, 128)
                                           << QColor(Qt::red);
        QTest::newRow("pressed") << true << true << QColor(128, 128, 128) << QColor(Qt::white) << Background;
    }
    void edgeFollowsThePointerAndThePress() {
        QFETCH(bool, under);
        QFETCH(bool, down);
        QFETCH(QColor, topLeft);
        QFETCH(QColor, bottomRight);
        QFETCH(QColor, squareStart);
        TScene scene;
        if (under) {
            // Sent straight to the button, which handles it before sendEvent returns; the real
            // pointer stays where it is.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(scene.Button, &enter);
        }
        scene.Button->setDown(down);
        QCOMPARE(scene.At(0, 0), topLeft);
        QCOMPARE(scene.At(0, 5), topLeft);
        QCOMPARE(scene.At(19, 10), bottomRight);
        QCOMPARE(scene.At(19, 5), bottomRight);
        // Pressed, the picture moves one pixel right and down.
        QCOMPARE(scene.At(4, 2), squareStart);
        // The square covers (4, 2)-(7, 5) at rest and (5, 3)-(8, 6) when pressed, so this pixel
        // turns red just as (4, 2) falls back to the ground.
        QCOMPARE(scene.At(8, 6), down ? QColor(Qt::red) : Background);
    }

    void artworkIsDrawnForThePixelDensity_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
    }
    void artworkIsDrawnForThePixelDensity() {
        QFETCH(qreal, ratio);
        const QImage picture = window::DrawArtwork(ratio, Background);
        // Fractions round up: at 1.5 the height 223.5 becomes 224 and the width is 330.
        QCOMPARE(picture.size(), QSize(qCeil(220 * ratio), qCeil(149 * ratio)));
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.depth(), 32);
        QCOMPARE(picture.pixelColor(0, picture.height() - 1), window::QColorOf(window::artwork::Ground));
        // Something is drawn, and most of the picture is ground.
        qint64 ground = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) ground += picture.pixelColor(x, y) == window::QColorOf(window::artwork::Ground);
        const qint64 all = qint64{picture.width()} * picture.height();
        // At ratio 1 there are 32780 pixels, so the ground must hold more than 10926 and fewer
        // than 29502.
        QVERIFY(ground > all / 3);
        QVERIFY(ground < all * 9 / 10);
    }

    // The build's pictures for the Windows face and the icon files hold the
    // same pixels as this face paints.
    void artworkFilesArePaintedTheSame_data() { artworkIsDrawnForThePixelDensity_data(); }
    void artworkFilesArePaintedTheSame() {
        QFETCH(qreal, ratio);
        // The ratio is named in percent: 1.5 reads artwork-150.runs.
        QFile file(QStringLiteral(HIS2DBF_ARTWORK_DIR "/artwork-%1.runs").arg(qRound(ratio * 100)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const std::optional<window::TPicture> picture =
            window::DecodePictureRuns(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size());
        QVERIFY(picture);
        const QImage painted = window::DrawArtwork(ratio, Background).convertToFormat(QImage::Format_RGB32);
        // Has to pass before the loop, which indexes the decoded bytes by the painted picture's
        // width and height.
        QCOMPARE(QSize(picture->Width, picture->Height), painted.size());
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x) {
                // Three bytes a pixel, blue first, rows from the top without padding: at width
                // 220, pixel (5, 2) starts at byte 3 * 445 = 1335.
                const std::uint8_t* bgr = &picture->Bgr[3 * (std::size_t(y) * painted.width() + x)];
                if (qRgb(bgr[2], bgr[1], bgr[0]) != painted.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 differs").arg(x).arg(y)));
            }
    }
    void iconFilesArePaintedTheSame() {
        for (int pixels : {16, 48, 256}) {
            const QImage file(QStringLiteral(HIS2DBF_ICON_DIR "/hicolor/%1x%1/apps/histodbf.png").arg(pixels));
            // QImage equality also compares the format, so the loaded file is converted first.
            QCOMPARE(file.convertToFormat(QImage::Format_ARGB32), window::DrawIcon(pixels));
        }
    }
};

QTEST_MAIN(tst_TSpeedButton)
#include "tst_TSpeedButton.moc"
