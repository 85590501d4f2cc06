// render_artwork PICTURE_FOLDER ICON_FOLDER HISTORY_ICON_NAME
// Writes the button's picture as the Windows face embeds it, at 100, 150 and
// 200 % (artwork-100.runs, ...), the application icon (histodbf.ico and
// hicolor/<N>x<N>/apps/histodbf.png in ICON_FOLDER) and the history file's
// for the desktops (hicolor/<N>x<N>/mimetypes/HISTORY_ICON_NAME.png).
#include "ArtworkPainter.h"
#include "FormDesign.h"
#include "ImageFiles.h"

#include <QDir>

#include <cstdio>

// `ok` gathers the outcome of each step and stands first in the later conditions, so after one
// failure nothing more is written. The exit code is 0 when everything was written, 1 after a
// failure and 2 for a wrong number of arguments.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_artwork PICTURE_FOLDER ICON_FOLDER HISTORY_ICON_NAME\n");
        return 2;
    }
    const QString pictures = QString::fromLocal8Bit(argv[1]);
    const QString icons = QString::fromLocal8Bit(argv[2]);
    const QString historyIcon = QString::fromLocal8Bit(argv[3]);
    // The folders come first, because opening a file for writing does not create them.
    bool ok = QDir().mkpath(pictures) && QDir().mkpath(icons);

    const QColor matte = window::QColorOf(window::design::FormColour);
    for (int percent : {100, 150, 200})
        ok = ok && artwork_tool::WritePictureRuns(pictures + QStringLiteral("/artwork-%1.runs").arg(percent),
                                               window::DrawArtwork(percent / 100.0, matte));

    // A row's function draws the sizes; the other fields say where they go. The second row has no
    // Windows file, so it yields PNG files alone.
    const struct {
        QImage (*Draw)(int pixels);
        QString WindowsFile, Context, Name;  // no Windows icon file where empty
    } kinds[] = {
        {window::DrawIcon, QStringLiteral("histodbf.ico"), QStringLiteral("apps"), QStringLiteral("histodbf")},
        {window::DrawHistoryFileIcon, QString(), QStringLiteral("mimetypes"), historyIcon},
    };
    for (const auto& kind : kinds) {
        QList<QImage> sizes;
        for (int pixels : window::artwork::IconSizes) sizes << kind.Draw(pixels);
        if (!kind.WindowsFile.isEmpty()) ok = ok && artwork_tool::WriteIcon(icons + "/" + kind.WindowsFile, sizes);
        for (int pixels : window::artwork::IconSizes) {
            // A size outside the theme's is still in the .ico file, which was written from the
            // full list above.
            if (!window::artwork::IsThemeIconSize(pixels)) continue;
            // Both places of %1 take the same number, so 48 gives /hicolor/48x48/.
            const QString folder = icons + QStringLiteral("/hicolor/%1x%1/").arg(pixels) + kind.Context;
            ok = ok && QDir().mkpath(folder) && kind.Draw(pixels).save(folder + "/" + kind.Name + ".png");
        }
    }
    if (!ok) std::fprintf(stderr, "render_artwork: cannot write the artwork into %s and %s\n", argv[1], argv[2]);
    return ok ? 0 : 1;
}
