/*
 * Builds the blob, preview and digest of a picture by two routes. A picture to be looked at first
 * goes through load, and make later adds the preview and digest to its blob; one that need not be
 * shown goes through fromFile, which asks the decoder for a reduced picture.
 */
#include "pictures/PictureStore.h"

#include <QCryptographicHash>

#include "pictures/PictureBlob.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureFile.h"
#include "pictures/PicturePreview.h"

namespace morvalen {

namespace PictureStore {

QString digestOf(QByteArrayView file) {
    return QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex());
}

std::optional<LoadedPicture> load(const QString& path) {
    std::optional<QByteArray> file = PictureFile::readBytes(path);
    if (!file)
        return std::nullopt;
    std::optional<QImage> picture = PictureDecoder::decode(*file);
    if (!picture)
        return std::nullopt;
    QByteArray blob = PictureBlob::writeOriginal(*file, picture->size());
    return LoadedPicture{std::move(*picture), std::move(blob)};
}

// The digest is taken from the file inside the blob, not from the blob, so it equals the one
// fromFile gives for the same file.
StoredPicture make(const QImage& picture, const QByteArray& blob) {
    const std::optional<QByteArrayView> original = PictureBlob::originalFileOf(blob);
    return {blob, PicturePreview::make(picture), original ? digestOf(*original) : QString()};
}

StoredPicture fromFile(const QString& path) {
    const std::optional<QByteArray> file = PictureFile::readBytes(path);
    return file ? fromFileBytes(*file, digestOf(*file)) : StoredPicture();
}

StoredPicture fromFileBytes(const QByteArray& file, const QString& digest) {
    const std::optional<PictureDecoder::Reduced> reduced =
        PictureDecoder::decodeReduced(file, PicturePreview::kLongSide);
    if (!reduced)
        return {};
    // The blob keeps the file's bytes unreduced; only the preview comes from the reduced picture.
    return {PictureBlob::writeOriginal(file, reduced->displayedSize),
            PicturePreview::make(reduced->picture, reduced->displayedSize), digest};
}

}  // namespace PictureStore

}  // namespace morvalen
