#include "pictures/FullPicture.h"

#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "pictures/PictureBlob.h"
#include "pictures/PictureWorkers.h"

namespace {

// A blob that cannot be read (a failed statement) ends the decode with nothing, as one that is no
// picture does.
std::optional<QImage> readAndDecode(const FullPicture::BlobReader& reader) {
    QByteArray blob;
    try {
        blob = reader();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return PictureBlob::read(QByteArrayView(blob));
}

}  // namespace

FullPicture::FullPicture(BlobReader reader)
    : shared_(std::make_shared<Shared>(Shared{std::move(reader), {}})) {}

QFuture<std::optional<QImage>> FullPicture::decoded() const {
    if (!shared_->decoding)
        shared_->decoding = QtConcurrent::run(&pictureWorkers(),
                                              [reader = shared_->reader] { return readAndDecode(reader); });
    return *shared_->decoding;
}

std::optional<QImage> FullPicture::ifDecoded() const {
    if (!shared_ || !shared_->decoding || !shared_->decoding->isFinished() ||
        shared_->decoding->resultCount() == 0)
        return std::nullopt;
    return shared_->decoding->result();
}
