// The progress gauge: clamping, its look, and repainting at once (without
// the event loop) exactly when the whole percentage changes.
#include "TCGauge.h"

#include <QtTest>

namespace {

// Counts the paint events of the widget it is installed on. It returns false, so the widget still
// receives them and paints as usual.
class TPaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Paints;
        return false;
    }
};

}  // namespace

class tst_TCGauge : public QObject {
    Q_OBJECT

private slots:
    void clampsToItsRange_data() {
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("kept");
        QTest::newRow("below") << -5 << 0;
        QTest::newRow("within") << 42 << 42;
        QTest::newRow("top") << 100 << 100;
        QTest::newRow("above") << 250 << 100;
        // The largest int makes any sum or product done before the clamping overflow.
        QTest::newRow("far above") << std::numeric_limits<int>::max() << 100;
    }
    void clampsToItsRange() {
        QFETCH(int, progress);
        QFETCH(int, kept);
        window::TCGauge gauge;
        gauge.SetProgress(progress);
        QCOMPARE(gauge.Progress(), kept);
    }

    void repaintsAtOnceWhenThePercentageChanges() {
        window::TCGauge gauge;
        gauge.resize(237, 13);
        gauge.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gauge));
        // Showing the window causes paints of its own. They are worked off before the counter is
        // installed, so that it starts at 0 with none waiting.
        QCoreApplication::processEvents();
        TPaintCounter counter;
        gauge.installEventFilter(&counter);

        // No events are processed between these calls.
        gauge.SetProgress(33);
        // Read straight after the call: a repaint that was only queued would leave the count at 0
        // here.
        QCOMPARE(counter.Paints, 1);
        gauge.SetProgress(33);
        QCOMPARE(counter.Paints, 1);
        // 150 is kept as 100, a change from 33, so it paints; the 120 that follows is kept as 100
        // too and must not.
        gauge.SetProgress(150);
        QCOMPARE(counter.Paints, 2);
        gauge.SetProgress(120);  // still 100 once clamped
        QCOMPARE(counter.Paints, 2);
        gauge.SetProgress(0);
        QCOMPARE(counter.Paints, 3);
    }

    void fillsItsShareInTheBarColour() {
        window::TCGauge gauge;
        gauge.resize(237, 13);
        gauge.SetForeColor(QColor(50, 55, 252));
        gauge.SetBackColor(Qt::white);
        gauge.SetProgress(50);
        const QImage image = gauge.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // Points are given in widget coordinates, but the grabbed image is in device pixels: at a
        // ratio of 2, (236, 6) is looked up at (472, 12).
        auto at = [&](int x, int y) { return image.pixelColor(QPoint(x, y) * ratio); };
        QCOMPARE(at(0, 6), QColor(Qt::black));  // single border
        QCOMPARE(at(236, 6), QColor(Qt::black));
        // Half of the 237 pixels is about 118, so x = 5 lies well inside the filled part and x =
        // 230 well outside it, whatever the rounding at the edge.
        QCOMPARE(at(5, 2), QColor(50, 55, 252));
        QCOMPARE(at(230, 2), QColor(Qt::white));
    }
};

QTEST_MAIN(tst_TCGauge)
#include "tst_TCGauge.moc"
