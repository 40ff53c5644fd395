#include "pictures/PictureStore.h"

#include <QtConcurrent/QtConcurrentRun>

#include "pictures/PictureBlob.h"
#include "pictures/PicturePreview.h"
#include "pictures/PictureWorkers.h"

namespace PictureStore {

// The preview takes a fraction of the blob's time, so one extra thread is enough for it.
StoredPicture make(const QImage& picture, const QByteArray& keptBlob) {
    QFuture<StoredPreview> preview = QtConcurrent::run(&pictureWorkers(), &PicturePreview::make, picture);
    QByteArray blob = keptBlob.isEmpty() ? PictureBlob::write(picture) : keptBlob;
    return {std::move(blob), preview.result()};
}

}  // namespace PictureStore
