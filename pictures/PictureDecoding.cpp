/*
 * Runs decodes one after another through a single future watcher, whose finished signal reports
 * the picture and then starts the waiting one.
 */
#include "pictures/PictureDecoding.h"

namespace morvalen {

PictureDecoding::PictureDecoding(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, &PictureDecoding::finish);
}

void PictureDecoding::decode(const FullPicture& picture) {
    if (running_.isNull())
        start(picture);
    else if (!(picture == running_))
        waiting_ = picture;
}

void PictureDecoding::start(const FullPicture& picture) {
    running_ = picture;
    watcher_.setFuture(picture.decoded());
}

void PictureDecoding::finish() {
    const QFuture<std::optional<QImage>> future = watcher_.future();
    if (running_.isNull() || !future.isFinished())
        return;
    const FullPicture done = running_;
    // Cleared before the signal, so a slot that calls decode() starts its picture at once and the
    // waiting one keeps waiting.
    running_ = FullPicture();
    // A cancelled future can finish without a result, which result() needs.
    emit decoded(done, future.resultCount() > 0 ? future.result() : std::nullopt);
    if (waiting_ && running_.isNull()) {
        const FullPicture next = *waiting_;
        waiting_.reset();
        start(next);
    }
}

}  // namespace morvalen
