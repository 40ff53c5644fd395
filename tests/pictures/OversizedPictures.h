#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures that a file holds and Qt decodes but a picture blob cannot hold: wider than 65535 pixels,
// and more than 2^27 pixels. Flat black at one bit a pixel, so each file is a few KB, and writing the
// larger one takes 18 MB for a moment.
inline const QSize kOversizedPictures[] = {QSize(70000, 2), QSize(12000, 12000)};

inline bool writeFlatPng(const QString& path, QSize size) {
    QImage picture(size, QImage::Format_Mono);
    picture.fill(0);
    return picture.save(path, "PNG");
}
