// The look at a recording on Qt: the dialog answers while the recording is
// read, then shows its facts, its channels' table and the chart, which is
// painted from the chart's model at any scale.
#include "ChartPainter.h"
#include "Chart.h"
#include "HisFile.h"
#include "RecordSelection.h"
#include "RecordingDialog.h"
#include "RecordingView.h"
#include "TestKit.h"

#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

class tst_TRecordingDialog : public QObject {
    Q_OBJECT

private slots:
    void showsTheRecordingOnceItIsRead() {
        testkit::TTempDir dir;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), testkit::SmallHis(4, 200'000)));
        window::TRecordingView view(dir.File("in.HIS"));
        int saved = 0;
        window::TRecordingDialog dialog(view, [&] { ++saved; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("Statistics"));
        auto* save = dialog.findChild<QPushButton*>(QStringLiteral("SaveChart"));
        QVERIFY(table && save);
        QTRY_VERIFY(view.Finished());
        QTRY_COMPARE(table->rowCount(), 4);
        QCOMPARE(table->columnCount(), 9);
        QCOMPARE(table->item(2, 0)->text(), QStringLiteral("CH 3"));
        QVERIFY(save->isEnabled());
        save->click();
        QCOMPARE(saved, 1);
        dialog.findChild<QPushButton*>(QStringLiteral("Convert"))->click();
        QVERIFY(dialog.Answer() == window::TLookAnswer::Convert);
    }

    // A recording that cannot be read closes the look by itself, Closed,
    // whether the view failed before the dialog came up or while it is up:
    // the form says why in its message.
    void aViewThatFailsClosesTheDialog_data() {
        QTest::addColumn<bool>("failedFirst");
        QTest::newRow("failed before the dialog") << true;
        QTest::newRow("failing while it is up") << false;
    }
    void aViewThatFailsClosesTheDialog() {
        QFETCH(bool, failedFirst);
        testkit::TTempDir dir;
        window::TRecordingView view(dir.File("missing.HIS"));
        if (failedFirst) QTRY_VERIFY(view.Finished());
        window::TRecordingDialog dialog(view, [] {});
        // A person would close a dialog left up; the test must not wait for one.
        bool leftUp = false;
        QTimer::singleShot(20'000, &dialog, [&] {
            leftUp = true;
            dialog.done(QDialog::Accepted);
        });
        QCOMPARE(dialog.exec(), static_cast<int>(QDialog::Rejected));
        QVERIFY(!leftUp);
        QVERIFY(dialog.Answer() == window::TLookAnswer::Closed);
        QVERIFY(!view.Failure().empty());
    }

    // Twelve channels in the dialog as it opens: the chart takes its room,
    // as wide as the dialog nearly and most of its height, every strip and
    // the time axis below them in sight without scrolling.
    void aTwelveChannelChartTakesTheDialogsRoom() {
        testkit::TTempDir dir;
        tools::TGeneratedHis his = testkit::SmallHis(12, 20'000);
        // Every plot filled with its pen: each column from raw 0 to 65535.
        for (auto& channel : his.Channels)
            for (std::size_t i = 0; i < channel.Samples.size(); ++i) channel.Samples[i] = i % 2 == 0 ? 0 : 65535;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), his));
        window::TRecordingView view(dir.File("in.HIS"));
        window::TRecordingDialog dialog(view, [] {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* save = dialog.findChild<QPushButton*>(QStringLiteral("SaveChart"));
        QTRY_VERIFY(save->isEnabled());
        const QImage shown = dialog.grab().toImage();
        // Where the pen of a strip fills its plot, in the dialog: the rows it
        // fills an eighth of and more, and how wide (the channel's name, in
        // the pen's colour too, fills far less of a row).
        const auto plot = [&](int channel) {
            const QRgb pen = QColor(QString::fromLatin1(conversion::PenColour(channel))).rgb();
            QRect found;
            for (int y = 0; y < shown.height(); ++y) {
                int right = -1, filled = 0;
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) == pen) {
                        right = x;
                        ++filled;
                    }
                if (filled > shown.width() / 8) found |= QRect(right + 1 - filled, y, filled, 1);
            }
            return found;
        };
        const QRect first = plot(0), last = plot(11);
        const QString where = QStringLiteral("dialog %1 x %2, CH 1 at (%3, %4) %5 x %6, CH 12 down to %7")
                                  .arg(shown.width()).arg(shown.height()).arg(first.left()).arg(first.top())
                                  .arg(first.width()).arg(first.height()).arg(last.bottom());
        QVERIFY2(!first.isEmpty() && !last.isEmpty(), qPrintable(where));
        QVERIFY2(first.width() >= 0.8 * shown.width(), qPrintable(where));
        QVERIFY2(last.bottom() - first.top() >= 0.5 * shown.height(), qPrintable(where));
        // The time axis's labels, dark on the white below the last plot.
        bool labels = false;
        for (int y = last.bottom() + 2; y < std::min(shown.height(), last.bottom() + 40); ++y)
            for (int x = first.left(); x <= first.right(); ++x) labels = labels || qGray(shown.pixel(x, y)) < 128;
        QVERIFY2(labels, qPrintable(where));
    }

    // The chart painted at two scales: every strip's pen is there, in the
    // same place relative to the picture.
    void theChartIsPaintedFromItsModel_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("half") << 0.5;
        QTest::newRow("double") << 2.0;
    }
    void theChartIsPaintedFromItsModel() {
        QFETCH(double, scale);
        testkit::TTempDir dir;
        tools::TGeneratedHis his = testkit::SmallHis(2, 3000);
        // CH 1 from its low limit to its high one in every column.
        for (std::size_t i = 0; i < 3000; ++i) his.Channels[0].Samples[i] = i % 2 == 0 ? 0 : 65535;
        QVERIFY(tools::WriteHisFile(dir.File("in.HIS"), his));
        const auto data = *conversion::ReadHisFile(dir.File("in.HIS"));
        const auto chart = *conversion::ChartOf(data, conversion::WholeRecording(data), 800, "in.HIS");
        const QSize size(static_cast<int>(chart.Width * scale), static_cast<int>(conversion::ChartHeight(chart) * scale));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.scale(scale, scale);
        window::PaintChart(painter, chart);
        painter.end();
        const conversion::TChartFrame first = conversion::StripFrame(chart, 0);
        const QPoint top(static_cast<int>((first.Left + first.Width / 2) * scale), static_cast<int>((first.Top + first.Height * 0.4) * scale));
        QCOMPARE(image.pixelColor(top), QColor(QStringLiteral("#d7191c")));
        // The ground is white, the plots framed.
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
        const QPoint corner(static_cast<int>(first.Left * scale), static_cast<int>((first.Top + first.Height) * scale) - 1);
        QVERIFY(image.pixelColor(corner) != QColor(Qt::white));
    }
};

QTEST_MAIN(tst_TRecordingDialog)
#include "tst_TRecordingDialog.moc"
