#pragma once

#include <QByteArray>
#include <QImage>

#include "database/YearTables.h"

// What the archive keeps of a picture: its blob and its preview.
struct StoredPicture {
    QByteArray blob;  // empty when no blob can hold the picture
    StoredPreview preview;
};

// Turns a picture into what the archive keeps of it, the blob and the preview made at the same time on
// two threads. Only pixels are handled here: the caller files the result.
namespace PictureStore {

// Returns when both are made. A kept blob (a record's stored blob that no new picture replaced) is
// filed as it is, and only the preview is made.
StoredPicture make(const QImage& picture, const QByteArray& keptBlob = {});

}  // namespace PictureStore
