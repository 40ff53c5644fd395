#include "pictures/PictureDecoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include "pictures/HeifDecoder.h"
#include "pictures/PictureLimits.h"

namespace morvalen {

namespace {

// Qt refuses to decode pictures above 128 MB by default, about 33 megapixels, which today's cameras
// exceed; allow as much as the archive takes.
constexpr int kDecodeLimitMegabytes = 1024;

// Every picture leaves here in sRGB: one that carries another colour profile is converted, and one
// without a profile is taken as sRGB already.
QImage inSrgb(QImage picture) {
    const QColorSpace space = picture.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        picture.convertToColorSpace(QColorSpace::SRgb);
    return picture;
}

// Reads the bytes where they lie: a photo's file is megabytes that a copy would only repeat.
class BytesReader {
public:
    explicit BytesReader(QByteArrayView file)
        : bytes_(QByteArray::fromRawData(file.data(), file.size())), buffer_(&bytes_) {
        buffer_.open(QIODevice::ReadOnly);
        QImageReader::setAllocationLimit(kDecodeLimitMegabytes);
        reader_.setDevice(&buffer_);
        reader_.setAutoTransform(true);
    }

    // The size in the file's header, as stored (before its orientation); invalid when the format
    // tells none before decoding.
    QSize storedSize() { return reader_.size(); }

    QByteArray format() { return reader_.format(); }

    QSize displayedSize() {
        const QSize size = reader_.size();
        return reader_.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed()
                                                                                          : size;
    }

    void scaleTo(QSize stored) { reader_.setScaledSize(stored); }

    std::optional<QImage> read() {
        QImage picture = reader_.read();
        if (picture.isNull())
            return std::nullopt;
        return inSrgb(std::move(picture));
    }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    QImageReader reader_;
};

QImage fittedIn(const QImage& picture, int longSide) {
    if (picture.width() <= longSide && picture.height() <= longSide)
        return picture;
    return picture.scaled(longSide, longSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

namespace PictureDecoder {

std::optional<QImage> decode(QByteArrayView file) {
    if (HeifDecoder::isHeif(file)) {
        std::optional<QImage> picture = HeifDecoder::decode(file);
        if (!picture)
            return std::nullopt;
        return inSrgb(std::move(*picture));
    }
    BytesReader reader(file);
    const QSize stored = reader.storedSize();
    if (stored.isValid() && !PictureLimits::canShow(stored))
        return std::nullopt;
    std::optional<QImage> picture = reader.read();
    if (!picture || !PictureLimits::canShow(picture->size()))
        return std::nullopt;
    return picture;
}

std::optional<Reduced> decodeReduced(QByteArrayView file, int longSide) {
    BytesReader reader(file);
    const QSize stored = reader.storedSize();
    // HEIF decodes only whole, as do formats that tell no size before decoding.
    if (HeifDecoder::isHeif(file) || !stored.isValid()) {
        const std::optional<QImage> whole = decode(file);
        if (!whole)
            return std::nullopt;
        return Reduced{fittedIn(*whole, longSide), whole->size()};
    }
    if (!PictureLimits::canShow(stored))
        return std::nullopt;
    const QSize displayed = reader.displayedSize();
    if (stored.width() > longSide || stored.height() > longSide)
        reader.scaleTo(stored.scaled(longSide, longSide, Qt::KeepAspectRatio));
    std::optional<QImage> picture = reader.read();
    if (!picture)
        return std::nullopt;
    return Reduced{std::move(*picture), displayed};
}

QString extensionOf(QByteArrayView file) {
    if (HeifDecoder::isHeif(file))
        return HeifDecoder::extensionOf(file);
    const QString format = QString::fromLatin1(BytesReader(file).format());
    if (format == u"jpeg")
        return QStringLiteral("jpg");
    if (format == u"tiff")
        return QStringLiteral("tif");
    return format;
}

}  // namespace PictureDecoder

}  // namespace morvalen
