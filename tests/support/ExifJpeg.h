#pragma once

#include <QByteArray>

// The JPEG with an EXIF block that says "rotate 90 degrees clockwise to show", placed after its start
// marker.
inline QByteArray withExifOrientation6(const QByteArray& jpeg) {
    const char exif[] =
        "\xFF\xE1\x00\x22"
        "Exif\0\0"
        "II\x2A\0\x08\0\0\0"
        "\x01\0"
        "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0"
        "\0\0\0\0";
    return jpeg.first(2) + QByteArray(exif, sizeof exif - 1) + jpeg.sliced(2);
}
