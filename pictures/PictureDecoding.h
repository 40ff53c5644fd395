#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <optional>

#include "pictures/FullPicture.h"

namespace morvalen {

// The decodes one view asks for, one at a time. A picture asked for while another decodes waits, in
// place of any picture already waiting, so stepping quickly through pictures never queues their
// decodes nor holds their blobs; the picture that decodes meanwhile is still reported, and the view
// drops what it no longer shows.
class PictureDecoding : public QObject {
    Q_OBJECT
public:
    explicit PictureDecoding(QObject* parent = nullptr);

    void decode(const FullPicture& picture);
    void dropWaiting() { waiting_.reset(); }
    // Whether a decode runs or waits.
    bool isBusy() const { return !running_.isNull() || waiting_.has_value(); }

signals:
    // The decode of the picture has ended: with its pixels, or with nothing when its blob was no picture
    // or could not be read.
    void decoded(const FullPicture& picture, const std::optional<QImage>& pixels);

private:
    void start(const FullPicture& picture);
    void finish();

    QFutureWatcher<std::optional<QImage>> watcher_;
    FullPicture running_;
    std::optional<FullPicture> waiting_;
};

}  // namespace morvalen
