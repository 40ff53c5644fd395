#include "pictures/PictureStore.h"

#include "pictures/PictureBlob.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureFile.h"
#include "pictures/PicturePreview.h"

namespace PictureStore {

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

StoredPicture make(const QImage& picture, const QByteArray& blob) {
    return {blob, PicturePreview::make(picture)};
}

StoredPicture fromFile(const QString& path) {
    const std::optional<QByteArray> file = PictureFile::readBytes(path);
    if (!file)
        return {};
    const std::optional<PictureDecoder::Reduced> reduced =
        PictureDecoder::decodeReduced(*file, PicturePreview::kLongSide);
    if (!reduced)
        return {};
    return {PictureBlob::writeOriginal(*file, reduced->displayedSize),
            PicturePreview::make(reduced->picture, reduced->displayedSize)};
}

}  // namespace PictureStore
