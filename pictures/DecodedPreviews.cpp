#include "pictures/DecodedPreviews.h"

#include <QtConcurrent>

#include "pictures/PicturePreview.h"
#include "pictures/PictureWorkers.h"

namespace {

QFuture<std::optional<QImage>> decodeOnWorkers(const QByteArray& bytes) {
    return QtConcurrent::run(&pictureWorkers(), [bytes] { return PicturePreview::read(bytes); });
}

}  // namespace

std::optional<QImage> DecodedPreviews::read(const Stored& preview) {
    readLast_ = preview.ID;
    const auto kept = decodings_.find(preview.ID);
    if (kept != decodings_.end() && kept->second.bytes == preview.bytes)
        return kept->second.pixels.result();
    std::optional<QImage> pixels = PicturePreview::read(preview.bytes);
    decodings_[preview.ID] = {preview.bytes, QtFuture::makeReadyFuture(pixels)};
    return pixels;
}

void DecodedPreviews::prepare(const std::vector<Stored>& previews) {
    std::map<qint32, Decoding> decodings;
    if (const auto last = decodings_.find(readLast_); last != decodings_.end())
        decodings.insert(decodings_.extract(last));
    for (const Stored& preview : previews) {
        const auto kept = decodings_.find(preview.ID);
        if (kept != decodings_.end() && kept->second.bytes == preview.bytes)
            decodings.insert(decodings_.extract(kept));
        else if (!decodings.contains(preview.ID))
            decodings[preview.ID] = {preview.bytes, decodeOnWorkers(preview.bytes)};
    }
    decodings_ = std::move(decodings);
}
