/*
 * Reads picture files into memory for decoding, writes pictures out, and builds the filters of the
 * two file dialogs. One table of writable formats feeds both the save filter and the lookup by
 * extension, so a format that Qt cannot write here is neither offered nor picked from a path.
 * Reading takes the whole file as bytes before anything is decoded, which lets a caller keep the
 * very bytes it shows.
 */
#include "pictures/PictureFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStringList>
#include <array>

#include "pictures/HeifDecoder.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureDecoder.h"

namespace morvalen {

namespace {

struct WritableFormat {
    const char* title;
    const char* format;
    std::array<const char*, 3> extensions;  // unused places are null
};

// The formats offered for saving, in the save dialog's order; each is listed only where Qt can write it.
constexpr WritableFormat kWritableFormats[] = {
    {"JPEG", "jpeg", {"jpg", "jpeg", "jpe"}}, {"PNG", "png", {"png"}},    {"BMP", "bmp", {"bmp"}},
    {"TIFF", "tiff", {"tif", "tiff"}},        {"WebP", "webp", {"webp"}},
};

bool canWrite(const WritableFormat& format) {
    return QImageWriter::supportedImageFormats().contains(format.format);
}

}  // namespace

namespace PictureFile {

std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    // The size is tested before the read, so that an oversized file is turned away without taking
    // its memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > PictureBlob::kMaxOriginalFileBytes)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll reports no error of its own; a read that broke off shows only as fewer bytes than
    // the file has.
    if (bytes.size() != file.size())
        return std::nullopt;
    return bytes;
}

std::optional<QImage> load(const QString& path) {
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    return PictureDecoder::decode(*bytes);
}

QString openDialogFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    for (const QString& extension : HeifDecoder::readableExtensions())
        patterns << QStringLiteral("*.") + extension;
    return QStringLiteral("تصاوير (%1)").arg(patterns.join(u' '));
}

QString saveDialogFilter() {
    QStringList filters;
    for (const WritableFormat& format : kWritableFormats) {
        if (!canWrite(format))
            continue;
        QStringList patterns;
        for (const char* extension : format.extensions)
            if (extension)
                patterns << QStringLiteral("*.") + QLatin1String(extension);
        filters << QStringLiteral("%1 (%2)").arg(QLatin1String(format.title), patterns.join(u' '));
    }
    return filters.join(QStringLiteral(";;"));
}

// The suffix is what follows the last dot, in lower case: "Scan.2.JPE" gives "jpe" and so "jpeg".
// Skipping the null places matters for a path without an extension, whose empty suffix would
// otherwise match one of them.
QByteArray formatForPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const WritableFormat& format : kWritableFormats)
        for (const char* extension : format.extensions)
            if (extension && suffix == QLatin1String(extension) && canWrite(format))
                return format.format;
    return {};
}

QByteArray chooseSaveFormat(const QString& path, const QByteArray& previousFormat) {
    QByteArray format = formatForPath(path);
    if (!format.isEmpty())
        return format;
    return previousFormat.isEmpty() ? QByteArray("jpeg") : previousFormat;
}

bool save(const QImage& picture, const QString& path, const QByteArray& format, int jpegQuality) {
    if (picture.isNull())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    if (format == "jpeg")
        writer.setQuality(jpegQuality);
    if (!writer.write(picture))
        return false;  // the unfinished temporary file is removed; the target is untouched
    // commit also fails when an earlier write to the file did, so a full disk is reported here
    // even if the writer noticed nothing.
    return file.commit();
}

}  // namespace PictureFile

}  // namespace morvalen
