#include "pictures/FullPicture.h"

#include <QtConcurrent/QtConcurrentRun>

#include "pictures/PictureBlob.h"
#include "pictures/PictureWorkers.h"

FullPicture::FullPicture(BlobReader reader)
    : shared_(std::make_shared<Shared>(Shared{std::move(reader), {}})) {}

QFuture<std::optional<QImage>> FullPicture::decoded() const {
    if (!shared_->decoding)
        shared_->decoding = QtConcurrent::run(&pictureWorkers(), [blob = shared_->reader()] {
            return PictureBlob::read(QByteArrayView(blob));
        });
    return *shared_->decoding;
}

std::optional<QImage> FullPicture::ifDecoded() const {
    if (!shared_ || !shared_->decoding || !shared_->decoding->isFinished() ||
        shared_->decoding->resultCount() == 0)
        return std::nullopt;
    return shared_->decoding->result();
}
