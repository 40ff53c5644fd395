#pragma once

#include <libheif/heif.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// HEIC files for tests. Most are made by heif-enc (libheif-examples), as a user's converter makes them;
// those turned by the file's own rotation or carrying a colour description, as phones write them, are
// made through libheif's encoder: heif-enc can ask for neither.

// The picture as a HEIC file, with the colour profile the picture carries. Empty when heif-enc fails or
// is missing.
inline QByteArray heifEncoded(const QImage& picture) {
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("source.png"));
    const QString heic = folder.filePath(QStringLiteral("encoded.heic"));
    if (!picture.save(png))
        return {};
    QProcess encoder;
    encoder.start(QStringLiteral("heif-enc"),
                  {QStringLiteral("-q"), QStringLiteral("90"), png, QStringLiteral("-o"), heic});
    if (!encoder.waitForFinished(60000) || encoder.exitCode() != 0)
        return {};
    QFile file(heic);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct PhoneHeic {
    heif_orientation orientation = heif_orientation_normal;  // applied by a reader to show the picture
    heif_color_primaries primaries = heif_color_primaries_unspecified;  // with the sRGB curve
};

// The picture's pixels stored as they lie, with a rotation and a colour description.
inline QByteArray phoneHeic(const QImage& picture, const PhoneHeic& options) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image* image = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rgb.width() * 3, plane + y * stride);
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    nclx->color_primaries = options.primaries;
    nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
    heif_image_set_nclx_color_profile(image, nclx);
    heif_encoding_options* encoding = heif_encoding_options_alloc();
    encoding->image_orientation = options.orientation;
    encoding->macOS_compatibility_workaround_no_nclx_profile = 0;
    heif_context_encode_image(context, image, encoder, encoding, nullptr);
    QByteArray bytes;
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                           static_cast<QByteArray*>(out)->append(static_cast<const char*>(data),
                                                                 qsizetype(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    heif_context_write(context, &writer, &bytes);
    heif_encoding_options_free(encoding);
    heif_nclx_color_profile_free(nclx);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}
