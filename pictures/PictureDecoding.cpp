#include "pictures/PictureDecoding.h"

#include <exception>

PictureDecoding::PictureDecoding(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, &PictureDecoding::finish);
}

void PictureDecoding::decode(const FullPicture& picture) {
    if (running_.isNull())
        start(picture);
    else if (!(picture == running_))
        waiting_ = picture;
}

// A blob that cannot be read (a failed statement) ends the decode at once, with nothing, as a blob that
// is no picture does.
void PictureDecoding::start(const FullPicture& picture) {
    QFuture<std::optional<QImage>> decoding;
    try {
        decoding = picture.decoded();
    } catch (const std::exception&) {
        emit decoded(picture, std::nullopt);
        return;
    }
    running_ = picture;
    watcher_.setFuture(decoding);
}

void PictureDecoding::finish() {
    const QFuture<std::optional<QImage>> future = watcher_.future();
    if (running_.isNull() || !future.isFinished())
        return;
    const FullPicture done = running_;
    running_ = FullPicture();
    emit decoded(done, future.resultCount() > 0 ? future.result() : std::nullopt);
    if (waiting_ && running_.isNull()) {
        const FullPicture next = *waiting_;
        waiting_.reset();
        start(next);
    }
}
