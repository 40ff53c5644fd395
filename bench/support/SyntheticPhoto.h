#pragma once

#include <QImage>
#include <QString>

// A photo-like picture: smooth colour fields, texture and grain, so that it compresses as a photo does.
QImage photoLikePicture(int width, int height);

// The picture saved as a JPEG of quality 90 at path; returns the path.
QString savePhoto(const QImage& picture, const QString& path);
