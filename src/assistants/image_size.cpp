/*
 * Chooses a reader by the file's suffix, in either case: GIF headers are read by hand, PNG and
 * JPEG through QImageReader. The result carries a size, a failure message, or neither when no size
 * is known.
 */
#include "assistants/image_size.h"

#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

namespace korvel {

namespace {

constexpr qint64 gifHeader = 10;

quint16 littleEndian(const QByteArray& bytes, int at) {
    // The bytes 0x40 0x01 give 320. The casts to quint8 keep bytes from 0x80 up from turning
    // negative, and at + 1 must lie within the array.
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

ImageSizeRead gifSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("Cannot open file %1").arg(path)};
    const QByteArray header = file.read(gifHeader);
    if (header.size() < gifHeader)
        return {{}, QStringLiteral("%1 is too short for a GIF image.").arg(path)};
    return {{QString::number(littleEndian(header, 6)), QString::number(littleEndian(header, 8))},
            {}};
}

} // namespace

ImageSizeRead readImageSize(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"gif")
        return gifSize(path);
    if (suffix != u"png" && suffix != u"jpg" && suffix != u"jpeg")
        return {};
    QImageReader reader(path);
    QSize size = reader.size();
    // Also covers a PNG or JPEG that cannot be opened, which gives no message, unlike a GIF.
    if (!size.isValid())
        return {};
    // A camera stores a portrait photo as it was taken, marking it to be
    // turned; browsers show it turned, so its width is the stored height.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    return {{QString::number(size.width()), QString::number(size.height())}, {}};
}

std::optional<QSize> pictureSize(const QString& path) {
    const ImageSizeRead read = readImageSize(path);
    // An empty width marks a file without a size, which toInt would turn into 0.
    if (!read.failure.isEmpty() || read.size.width.isEmpty())
        return std::nullopt;
    return QSize(read.size.width.toInt(), read.size.height.toInt());
}

} // namespace korvel
