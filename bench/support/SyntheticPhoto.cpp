/*
 * Computes each pixel from its position plus noise from a fixed seed, so a given size always
 * yields the same picture.
 */
#include "bench/support/SyntheticPhoto.h"

#include <QImageWriter>
#include <algorithm>
#include <cmath>

QImage photoLikePicture(int width, int height) {
    QImage photo(width, height, QImage::Format_RGB32);
    quint32 grain = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Relies on unsigned wrap-around at 32 bits.
            grain = grain * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the noise runs from -8 to 7.
            const int noise = static_cast<int>(grain >> 28) - 8;
            const double field = 70 * std::sin(x / 310.0 + y / 470.0);
            const double texture = 30 * std::sin(x / 37.0) * std::cos(y / 53.0);
            // The phase sets how strongly the field colours a channel: a field of 70 adds 70 to
            // red but takes about 29 from green and 46 from blue.
            const auto channel = [&](double phase) {
                return std::clamp(static_cast<int>(128 + field * std::cos(phase) + texture + noise), 0, 255);
            };
            line[x] = qRgb(channel(0.0), channel(2.0), channel(4.0));
        }
    }
    return photo;
}

QString savePhoto(const QImage& picture, const QString& path) {
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.write(picture);
    return path;
}
