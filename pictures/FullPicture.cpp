/*
 * Runs a picture's blob through reading and decoding once, and hands the same future to whoever
 * asks. The reader, its thread choice and the future lie in a state shared by the copies, so a
 * decode started through one copy serves the others. A default-made object has no such state:
 * ifDecoded() allows for that, while decoded() needs one that is not null.
 */
#include "pictures/FullPicture.h"

#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "pictures/PictureBlob.h"
#include "pictures/PictureWorkers.h"

namespace morvalen {

namespace {

// A blob that cannot be read (a failed statement) ends the decode with nothing, as one that is no
// picture does.
std::optional<QByteArray> read(const FullPicture::BlobReader& reader) {
    try {
        return reader();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QImage> decode(const std::optional<QByteArray>& blob) {
    if (!blob)
        return std::nullopt;
    return PictureBlob::read(QByteArrayView(*blob));
}

}  // namespace

FullPicture::FullPicture(BlobReader reader, ReadOn readOn)
    : shared_(std::make_shared<Shared>(Shared{std::move(reader), readOn, {}})) {}

QFuture<std::optional<QImage>> FullPicture::decoded() const {
    if (shared_->decoding)
        return *shared_->decoding;
    // Here the blob is read while the arguments are evaluated, on the calling thread; the worker
    // gets only the bytes.
    if (shared_->readOn == ReadOn::Caller)
        shared_->decoding = QtConcurrent::run(&pictureWorkers(), &decode, read(shared_->reader));
    else
        shared_->decoding =
            QtConcurrent::run(&pictureWorkers(), [reader = shared_->reader] { return decode(read(reader)); });
    return *shared_->decoding;
}

std::optional<QImage> FullPicture::ifDecoded() const {
    // A future can finish without a result, and result() may be called only when there is one.
    if (!shared_ || !shared_->decoding || !shared_->decoding->isFinished() ||
        shared_->decoding->resultCount() == 0)
        return std::nullopt;
    return shared_->decoding->result();
}

}  // namespace morvalen
