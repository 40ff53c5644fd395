#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QImage>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "pictures/PicturePreview.h"

namespace morvalen {

// Stored previews decoded ahead on the picture workers, so that a step to a neighbouring row of the list
// only paints. Each is kept with the bytes it was decoded from, and used only for the same bytes: a
// preview replaced meanwhile, here or on another workstation, never shows its old pixels.
class DecodedPreviews {
public:
    struct Stored {
        qint32 ID = 0;
        QByteArray bytes;
    };
    // Turns a stored preview's bytes into its pixels, on whichever thread the preview is decoded.
    using Decoder = std::function<std::optional<QImage>(QByteArrayView bytes)>;

    explicit DecodedPreviews(Decoder decode = PicturePreview::read);

    // The preview's pixels (see PicturePreview::read): those decoded ahead from the same bytes, waiting
    // for a decode still running, else decoded now. Kept until the next call to prepare.
    std::optional<QImage> read(const Stored& preview);
    // Keeps these previews, decoding on the workers those not decoded yet, and the one read last; any
    // others are dropped.
    void prepare(const std::vector<Stored>& previews);

private:
    QFuture<std::optional<QImage>> decodeOnWorkers(const QByteArray& bytes) const;

    struct Decoding {
        QByteArray bytes;
        QFuture<std::optional<QImage>> pixels;
    };
    Decoder decode_;
    std::map<qint32, Decoding> decodings_;
    qint32 readLast_ = 0;
};

}  // namespace morvalen
