/*
 * Turns the bytes of a HEIF file into a QImage through libheif, and tells such files by content,
 * brand and extension. decode() works in a fixed order: canvas check, context over the caller's
 * bytes, primary handle, size check, pixels, and the colour space last. The small deleters tie
 * each libheif object to a scope, so an early return needs no clean-up of its own. A failed step
 * gives an empty result, except that an unreadable colour description only leaves the picture
 * without a colour space.
 */
#include "pictures/HeifDecoder.h"

#include <libheif/heif.h>

#include <QColorSpace>
#include <QString>
#include <memory>

#include "pictures/HeifCanvases.h"
#include "pictures/PictureLimits.h"

namespace morvalen {

namespace {

// These deleters let unique_ptr free libheif's C objects; it does not call them for a null
// pointer.
struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
struct NclxFree {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};

const uint8_t* bytesOf(QByteArrayView file) {
    return reinterpret_cast<const uint8_t*>(file.data());
}

QColorSpace iccColourSpace(const heif_image_handle* handle) {
    // libheif wants two calls: one for the profile's length, one to fill a buffer of that length.
    // A length of 0 or a failed read gives an invalid colour space.
    QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
    if (icc.isEmpty() || heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        return {};
    return QColorSpace::fromIccProfile(icc);
}

// The transfer curves a photo carries; HDR curves are shown as sRGB.
std::pair<QColorSpace::TransferFunction, float> transferOf(heif_transfer_characteristics transfer) {
    switch (transfer) {
        case heif_transfer_characteristic_linear:
            return {QColorSpace::TransferFunction::Linear, 1.0f};
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
            return {QColorSpace::TransferFunction::Gamma, 2.2f};
        case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
            return {QColorSpace::TransferFunction::Gamma, 2.8f};
        // PQ and HLG end here, as does an unspecified curve. The 0 is no gamma: QColorSpace uses
        // that number only with the Gamma function.
        default:
            return {QColorSpace::TransferFunction::SRgb, 0.0f};
    }
}

// A colour description names its primaries by number; libheif gives their chromaticities.
QColorSpace nclxColourSpace(const heif_image_handle* handle) {
    heif_color_profile_nclx* described = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &described).code != heif_error_Ok)
        return {};
    // After a successful call the description belongs to the caller, so it is owned from here on.
    const std::unique_ptr<heif_color_profile_nclx, NclxFree> nclx(described);
    const bool srgbPrimaries = nclx->color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
                               nclx->color_primaries == heif_color_primaries_unspecified;
    const auto [transfer, gamma] = transferOf(nclx->transfer_characteristics);
    // Plain sRGB needs no tag. An HDR curve on BT.709 primaries also ends here, since transferOf()
    // has already made it SRgb; BT.709 with a linear curve does not, and gets a colour space of
    // its own.
    if (srgbPrimaries && transfer == QColorSpace::TransferFunction::SRgb)
        return {};
    return QColorSpace(QPointF(nclx->color_primary_white_x, nclx->color_primary_white_y),
                       QPointF(nclx->color_primary_red_x, nclx->color_primary_red_y),
                       QPointF(nclx->color_primary_green_x, nclx->color_primary_green_y),
                       QPointF(nclx->color_primary_blue_x, nclx->color_primary_blue_y), transfer, gamma);
}

QColorSpace colourSpaceOf(const heif_image_handle* handle) {
    switch (heif_image_handle_get_color_profile_type(handle)) {
        case heif_color_profile_type_prof:
        case heif_color_profile_type_rICC:
            return iccColourSpace(handle);
        case heif_color_profile_type_nclx:
            return nclxColourSpace(handle);
        default:
            return {};
    }
}

// Decodes to 8-bit interleaved RGB(A); the pixels stay in libheif's image until the QImage is gone.
QImage decodedPixels(const heif_image_handle* handle) {
    // One flag picks both the layout asked of libheif and the QImage formats below. They must
    // agree: 4 bytes a pixel with alpha, 3 without.
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    // Photos with more than 8 bits a channel are reduced to 8, the depth of the QImage formats
    // below.
    options->convert_hdr_to_8bit = 1;
    heif_image* image = nullptr;
    if (heif_decode_image(handle, &image, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())
            .code != heif_error_Ok)
        return {};
    // Rows may be padded, so the stride comes from libheif and is not worked out from the width.
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) {
        // Nothing owns the image yet, so it is released by hand; further down the QImage's
        // clean-up function does it.
        heif_image_release(image);
        return {};
    }
    const QImage wrapped(
        pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
        [](void* decoded) { heif_image_release(static_cast<heif_image*>(decoded)); }, image);
    // The conversion copies the pixels into memory of Qt's own, so libheif's image can go when
    // wrapped does, at this return.
    return wrapped.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

}  // namespace

namespace HeifDecoder {

bool isHeif(QByteArrayView file) {
    // The leading box's length, its type and the main brand take 4 bytes each, hence 12. At most
    // 64 bytes are passed on, which also keeps the cast to int in range: a file of 40 bytes passes
    // 40, one of 5 million passes 64.
    return file.size() >= 12 &&
           heif_check_filetype(bytesOf(file), int(std::min<qsizetype>(file.size(), 64))) ==
               heif_filetype_yes_supported;
}

std::optional<QImage> decode(QByteArrayView file) {
    if (!HeifCanvases::areSafe(file))
        return std::nullopt;
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    // The limit has to be set before the file is read to apply to it.
    heif_context_set_maximum_image_size_limit(context.get(), PictureLimits::kMaxSide);
    // The context keeps pointing into the caller's bytes, so they must outlive it; it ends with
    // this function.
    if (heif_context_read_from_memory_without_copy(context.get(), file.data(), size_t(file.size()), nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return std::nullopt;
    // Declared after the context, so it is released before it.
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
    // The size the handle gives is checked before pixels are decoded, and the decoded size again
    // afterwards.
    if (!PictureLimits::canShow(
            QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()))))
        return std::nullopt;
    QImage picture = decodedPixels(handle.get());
    if (picture.isNull() || !PictureLimits::canShow(picture.size()))
        return std::nullopt;
    // This only labels the picture; no pixel value changes.
    picture.setColorSpace(colourSpaceOf(handle.get()));
    return picture;
}

QStringList readableExtensions() {
    QStringList extensions;
    if (heif_have_decoder_for_format(heif_compression_HEVC))
        extensions << QStringLiteral("heic") << QStringLiteral("heif");
    if (heif_have_decoder_for_format(heif_compression_AV1))
        extensions << QStringLiteral("avif");
    return extensions;
}

QString extensionOf(QByteArrayView file) {
    // Bytes without a readable brand match neither list below and end as "heif", as does the
    // general brand "mif1"; "heix" gives "heic".
    const heif_brand2 brand = heif_read_main_brand(bytesOf(file), int(std::min<qsizetype>(file.size(), 64)));
    for (const char* hevc : {"heic", "heix", "heim", "heis"})
        if (brand == heif_fourcc_to_brand(hevc))
            return QStringLiteral("heic");
    for (const char* av1 : {"avif", "avis"})
        if (brand == heif_fourcc_to_brand(av1))
            return QStringLiteral("avif");
    return QStringLiteral("heif");
}

}  // namespace HeifDecoder

}  // namespace morvalen
