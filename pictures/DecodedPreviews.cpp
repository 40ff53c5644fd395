/*
 * Keeps decoded previews by record ID, each as a future beside its source bytes. prepare() starts
 * decodes on the worker pool, and read() takes their results or decodes on the calling thread.
 */
#include "pictures/DecodedPreviews.h"

#include <QtConcurrent>
#include <utility>

#include "pictures/PictureWorkers.h"

namespace morvalen {

DecodedPreviews::DecodedPreviews(Decoder decode) : decode_(std::move(decode)) {}

// The decoder goes with the work, which may outlast this object.
QFuture<std::optional<QImage>> DecodedPreviews::decodeOnWorkers(const QByteArray& bytes) const {
    return QtConcurrent::run(&pictureWorkers(), [decode = decode_, bytes] { return decode(bytes); });
}

std::optional<QImage> DecodedPreviews::read(const Stored& preview) {
    readLast_ = preview.ID;
    const auto kept = decodings_.find(preview.ID);
    if (kept != decodings_.end() && kept->second.bytes == preview.bytes)
        return kept->second.pixels.result();
    std::optional<QImage> pixels = decode_(preview.bytes);
    // A finished future lets later reads treat this entry like one decoded by the workers.
    decodings_[preview.ID] = {preview.bytes, QtFuture::makeReadyFuture(pixels)};
    return pixels;
}

void DecodedPreviews::prepare(const std::vector<Stored>& previews) {
    std::map<qint32, Decoding> decodings;
    // Moved over first, so it survives even when the new list lacks it. If the list has it with
    // other bytes, the old entry stays and read() decodes the new ones.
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

}  // namespace morvalen
