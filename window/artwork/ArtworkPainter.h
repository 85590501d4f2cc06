// The artwork's drawings (Artwork.h) painted with QPainter: the button's
// picture as the window shows it and the application icon. The build's
// artwork tool paints the Windows bitmaps and the icon files with the same
// code, so both faces show the same pixels.
#pragma once

#include "Artwork.h"

#include <QColor>
#include <QIcon>
#include <QImage>

class QPainter;

namespace window {

// Paints `drawing` in its own units.
void PaintDrawing(QPainter& painter, const artwork::TDrawing& drawing);

// The button's picture at `devicePixelRatio` (the image carries the ratio)
// as a 24-bit image on artwork::Ground. Edges are smoothed towards `matte`,
// the colour the picture will be seen on once its ground is transparent,
// and a pixel less than half covered by the drawing is left as ground, so
// no yellow fringe shows around the shapes.
QImage DrawArtwork(qreal devicePixelRatio, const QColor& matte);

// The application icon, `pixels` square, with a transparent ground.
QImage DrawIcon(int pixels);
// The history file's icon, the same way.
QImage DrawHistoryFileIcon(int pixels);
// The icon at the sizes desktops ask for.
QIcon ApplicationIcon();

QColor QColorOf(const artwork::TColour& colour);

}  // namespace window
