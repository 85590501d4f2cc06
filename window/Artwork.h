// The picture on the window's button: the letters HIS, an arrow bending
// over to the letters DBF, and a computer screen showing a table, on a pure
// yellow ground that the button shows as transparent.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

namespace window {

// Size of the picture in device-independent pixels.
constexpr QSize ArtworkSize(220, 149);
// The ground colour, (255, 255, 0); no pixel of the drawing itself has it.
extern const QColor ArtworkGround;

// Draws the picture at `devicePixelRatio` (the image carries the ratio)
// as a 24-bit image. Edges are smoothed towards `matte`, the colour the
// picture will be seen on once its ground is transparent, and a pixel less
// than half covered by the drawing is left as ground, so no yellow fringe
// shows around the shapes.
QImage DrawArtwork(qreal devicePixelRatio, const QColor& matte);

}  // namespace window
