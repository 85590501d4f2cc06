// render_artwork PICTURE_FOLDER ICON_FOLDER
// Writes the button's picture as the Windows face embeds it, at 100, 150 and
// 200 % (artwork-100.runs, ...), and the application icon: histodbf.ico and
// hicolor/<N>x<N>/apps/histodbf.png in ICON_FOLDER.
#include "ArtworkPainter.h"
#include "FormDesign.h"
#include "ImageFiles.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_artwork PICTURE_FOLDER ICON_FOLDER\n");
        return 2;
    }
    const QString pictures = QString::fromLocal8Bit(argv[1]);
    const QString icons = QString::fromLocal8Bit(argv[2]);
    bool ok = QDir().mkpath(pictures) && QDir().mkpath(icons);

    const QColor matte = window::QColorOf(window::design::FormColour);
    for (int percent : {100, 150, 200})
        ok = ok && artwork_tool::WritePictureRuns(pictures + QStringLiteral("/artwork-%1.runs").arg(percent),
                                               window::DrawArtwork(percent / 100.0, matte));

    QList<QImage> sizes;
    for (int pixels : window::artwork::IconSizes) sizes << window::DrawIcon(pixels);
    ok = ok && artwork_tool::WriteIcon(icons + QStringLiteral("/histodbf.ico"), sizes);
    for (int pixels : window::artwork::IconSizes) {
        if (!window::artwork::IsThemeIconSize(pixels)) continue;
        const QString folder = icons + QStringLiteral("/hicolor/%1x%1/apps").arg(pixels);
        ok = ok && QDir().mkpath(folder) && window::DrawIcon(pixels).save(folder + QStringLiteral("/histodbf.png"));
    }
    if (!ok) std::fprintf(stderr, "render_artwork: cannot write the artwork into %s and %s\n", argv[1], argv[2]);
    return ok ? 0 : 1;
}
