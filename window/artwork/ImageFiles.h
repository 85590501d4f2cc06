// The image files the builds take: the button's picture as the Windows face
// embeds it, and an icon of several sizes.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace artwork_tool {

// The picture in 24-bit colour, run-length coded (PictureRuns.h).
bool WritePictureRuns(const QString& path, const QImage& image);

// A Windows icon file with one image per size: sizes below 256 as 32-bit
// bitmaps with their transparency mask, 256 as PNG.
bool WriteIcon(const QString& path, const QList<QImage>& images);

}  // namespace artwork_tool
