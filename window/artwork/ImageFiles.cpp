/*
 * Writes two kinds of image file: a run-length coded picture and a Windows icon holding several
 * images. Either file is put together completely in memory and handed to Save in one piece, whose
 * result tells the caller whether it was written. The icon's numbers go through Put16 and Put32,
 * which fix the byte order whatever machine runs the code.
 */
#include "ImageFiles.h"

#include "PictureRuns.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>

namespace artwork_tool {

namespace {

// Low byte first: 0x1234 is stored as 34 12. Bits above the sixteenth are dropped.
void Put16(QByteArray& out, unsigned value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

// The low half goes first, so 2835 (0x0B13) becomes 13 0B 00 00.
void Put32(QByteArray& out, unsigned value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// BITMAPINFOHEADER of an icon image: 40 bytes, no compression.
void PutInfoHeader(QByteArray& out, int width, int height, int bits, unsigned imageSize) {
    Put32(out, 40);
    Put32(out, static_cast<unsigned>(width));
    Put32(out, static_cast<unsigned>(height));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dots per inch, in dots per metre
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
}

// Opening for writing empties an existing file. The flush pushes buffered bytes out here, so that
// a full disk is reported as false instead of going unnoticed when the file closes.
bool Save(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A 32-bit icon image: colours bottom-up, then the AND mask (1 where
// transparent), its rows padded to 32 bits.
QByteArray IconBitmap(const QImage& image) {
    // Straight alpha, not premultiplied: the colours are stored beside their alpha unchanged.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    // Bits rounded up to whole 32-bit words: a width of 16 gives 4 bytes a row, 48 gives 8.
    const int maskRow = (w + 31) / 32 * 4;
    QByteArray out;
    // The header's height counts colours and mask together, hence twice the image's. At 16 x 16
    // the size is 1024 bytes of colour plus 64 of mask, 1088.
    PutInfoHeader(out, w, 2 * h, 32, static_cast<unsigned>(w * h * 4 + maskRow * h));
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) Put32(out, line[x]);  // QRgb is 0xAARRGGBB: B, G, R, A in memory order
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Partly transparent
        // pixels stay unmasked and rely on their alpha.
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format must be named, since a buffer has no file extension to take it from.
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

bool WritePictureRuns(const QString& path, const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    window::TPicture picture{rgb.width(), rgb.height(), {}};
    // The factors are widened before multiplying, so the product is not computed in int.
    picture.Bgr.reserve(std::size_t{3} * static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            picture.Bgr.insert(picture.Bgr.end(), {static_cast<std::uint8_t>(qBlue(line[x])),
                                                   static_cast<std::uint8_t>(qGreen(line[x])),
                                                   static_cast<std::uint8_t>(qRed(line[x]))});
    }
    const std::vector<std::uint8_t> bytes = window::EncodePictureRuns(picture);
    return Save(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

// The file is a 6-byte header, a 16-byte entry per image, then the image data. Images must be
// square, because the width fills both size fields of an entry.
bool WriteIcon(const QString& path, const QList<QImage>& images) {
    QList<QByteArray> data;
    for (const QImage& image : images) data << (image.width() >= 256 ? Png(image) : IconBitmap(image));
    QByteArray out;
    Put16(out, 0);
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, static_cast<unsigned>(images.size()));
    // With three images the first data starts at 6 + 48 = 54; if that is a 16-pixel bitmap of 40 +
    // 1088 bytes, the second starts at 1182.
    unsigned offset = 6 + 16 * static_cast<unsigned>(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = images[i].width();
        out.append(static_cast<char>(size >= 256 ? 0 : size));  // 0 means 256
        out.append(static_cast<char>(size >= 256 ? 0 : size));
        out.append('\0');  // no palette
        out.append('\0');
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<unsigned>(data[i].size()));
        Put32(out, offset);
        offset += static_cast<unsigned>(data[i].size());
    }
    // Must follow the order of the entries, whose offsets were added up that way.
    for (const QByteArray& bytes : data) out.append(bytes);
    return Save(path, out);
}

}  // namespace artwork_tool
