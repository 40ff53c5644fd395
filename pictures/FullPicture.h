#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>

namespace morvalen {

// The full-resolution pixels of a shown picture, read and decoded from its blob on a worker thread when
// first asked for. Copies share the one decode, so the views that show the same picture (the list and full
// screen, the slideshow and its next slide) read and decode its blob once.
class FullPicture {
public:
    // Reads the blob; throws when it cannot.
    using BlobReader = std::function<QByteArray()>;
    // Where the reader runs: on the worker thread that decodes, or, for a reader that uses a window's
    // connection, on the thread that asks for the decode.
    enum class ReadOn { Worker, Caller };

    FullPicture() = default;  // no picture
    explicit FullPicture(BlobReader reader, ReadOn readOn = ReadOn::Worker);

    // The decode, started by the first call: the picture, or nothing when the blob is not a picture.
    QFuture<std::optional<QImage>> decoded() const;
    // The picture when its decode has already finished with one.
    std::optional<QImage> ifDecoded() const;

    bool isNull() const { return !shared_; }
    bool operator==(const FullPicture& other) const { return shared_ == other.shared_; }

private:
    struct Shared {
        BlobReader reader;
        ReadOn readOn;
        std::optional<QFuture<std::optional<QImage>>> decoding;
    };
    std::shared_ptr<Shared> shared_;
};

}  // namespace morvalen
