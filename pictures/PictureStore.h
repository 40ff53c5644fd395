#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <optional>

#include "database/YearTables.h"

namespace morvalen {

// What the archive keeps of a picture: its blob and its preview.
struct StoredPicture {
    QByteArray blob;  // empty when the picture cannot be filed
    StoredPreview preview;
    QString digest;  // of the picture file the blob keeps; empty for a blob of raw pixels
};

// A picture file as the editor shows and files it: its whole picture and the blob that keeps the file.
struct LoadedPicture {
    QImage picture;
    QByteArray blob;
};

// Turns pictures into what the archive keeps of them. New pictures are kept as the file they were
// filed from. Only pixels and bytes are handled here: the caller files the result.
namespace PictureStore {

// The content digest of a picture file, by which a file filed twice is known without reading blobs.
QString digestOf(QByteArrayView file);

// The file read and decoded whole, to be shown before it is filed; nothing when it cannot be read, does
// not decode, or holds a picture larger than the archive takes.
std::optional<LoadedPicture> load(const QString& path);

// The shown picture's preview, beside the blob that holds it (the loaded file's, or a record's as
// stored).
StoredPicture make(const QImage& picture, const QByteArray& blob);

// What the archive keeps of a picture file that nobody needs to see first: the file is decoded only at
// the preview's size, where its format allows. An empty blob when it does not decode.
StoredPicture fromFile(const QString& path);
// The same for a file already read, whose digest is known.
StoredPicture fromFileBytes(const QByteArray& file, const QString& digest);

}  // namespace PictureStore

}  // namespace morvalen
