// The two image files Windows takes without a library: a 24-bit bitmap and
// an icon of several sizes.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace artwork_tool {

// A Windows bitmap file, 24 bits per pixel, rows bottom-up.
bool WriteBitmap24(const QString& path, const QImage& image);

// A Windows icon file with one image per size: sizes below 256 as 32-bit
// bitmaps with their transparency mask, 256 as PNG.
bool WriteIcon(const QString& path, const QList<QImage>& images);

}  // namespace artwork_tool
