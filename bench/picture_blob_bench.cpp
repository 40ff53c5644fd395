// Store path (picture file -> blob) and preview path (blob -> displayable picture) of a 4000 x 3000
// photo, each timed against the bare work it cannot avoid, measured in the same run:
//   store:   libjpeg decoding the file, plus zlib compressing the same raw rows
//   preview: zlib inflating the same raw rows into new memory
// and the peak heap each path allocates, against the raw pixel size (24 bits a pixel).
// Targets: time at most 1.25 x the bare work, memory at most 3 x the raw pixels.
// Then the blob write alone of a 12 MP and a 48 MP photo, its pixels compressed on one thread against
// every core, with the peak heap of each. Target: every core at most 0.65 x one thread.
// Times are wall time, the best of a few runs: the compression runs on threads of its own.
// Run: build/bench/picture_blob_bench

#include <dlfcn.h>
#include <malloc.h>
#include <zlib.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include <jpeglib.h>

#ifdef MORVALEN_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include "bench/support/SyntheticPhoto.h"
#include "compression/ParallelDeflate.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureFile.h"

using namespace morvalen;

// ---- heap tracking: every allocation of the process passes through these ----
#if !defined(__SANITIZE_ADDRESS__)
#define MORVALEN_TRACK_HEAP 1
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};

void counted(void* block) {
    if (!block)
        return;
    long long now = heapInUse += static_cast<long long>(malloc_usable_size(block));
    long long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

extern "C" {
void* malloc(size_t size) {
    void* block = __libc_malloc(size);
    counted(block);
    return block;
}
void* calloc(size_t count, size_t size) {
    void* block = __libc_calloc(count, size);
    counted(block);
    return block;
}
void* realloc(void* old, size_t size) {
    long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void* block = __libc_realloc(old, size);
    if (block || size == 0)
        heapInUse -= before;
    counted(block);
    return block;
}
void* memalign(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    counted(block);
    return block;
}
void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** result, size_t alignment, size_t size) {
    *result = memalign(alignment, size);
    return *result ? 0 : 12;  // ENOMEM
}
void free(void* block) {
    if (block)
        heapInUse -= static_cast<long long>(malloc_usable_size(block));
    __libc_free(block);
}
}
#endif

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr qint64 kRawBytes = qint64(kWidth) * kHeight * 3;
constexpr int kRepeats = 3;

// A photo-like picture saved as a JPEG of quality 90.
QString makePhoto(const QTemporaryDir& folder) {
    return savePhoto(photoLikePicture(kWidth, kHeight), folder.filePath(QStringLiteral("photo.jpg")));
}

// A buffer left uninitialised, as the work writes it whole: zeroing it first would pad the bare figures.
struct Bytes {
    explicit Bytes(size_t count) : data(new unsigned char[count]), size(count) {}
    std::unique_ptr<unsigned char[]> data;
    size_t size;
};

Bytes zlibCompress(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size));
    Bytes out(size);
    compress2(out.data.get(), &size, raw.data.get(), uLong(raw.size), Z_DEFAULT_COMPRESSION);
    out.size = size;
    return out;
}

// libjpeg itself, loaded from the library Qt's JPEG plugin uses, for the bare decoding.
struct LibJpeg {
    void* library = dlopen("libjpeg.so.62", RTLD_NOW);
    template <typename F>
    F* symbol(const char* name) {
        return reinterpret_cast<F*>(dlsym(library, name));
    }
    decltype(jpeg_std_error)* stdError = symbol<decltype(jpeg_std_error)>("jpeg_std_error");
    decltype(jpeg_CreateDecompress)* create =
        symbol<decltype(jpeg_CreateDecompress)>("jpeg_CreateDecompress");
    decltype(jpeg_stdio_src)* stdioSource = symbol<decltype(jpeg_stdio_src)>("jpeg_stdio_src");
    decltype(jpeg_read_header)* readHeader = symbol<decltype(jpeg_read_header)>("jpeg_read_header");
    decltype(jpeg_start_decompress)* start = symbol<decltype(jpeg_start_decompress)>("jpeg_start_decompress");
    decltype(jpeg_read_scanlines)* readScanlines =
        symbol<decltype(jpeg_read_scanlines)>("jpeg_read_scanlines");
    decltype(jpeg_finish_decompress)* finish =
        symbol<decltype(jpeg_finish_decompress)>("jpeg_finish_decompress");
    decltype(jpeg_destroy_decompress)* destroy =
        symbol<decltype(jpeg_destroy_decompress)>("jpeg_destroy_decompress");

    // Decodes a file into blue-green-red rows, the blob's row layout.
    Bytes decodeBgr(const QString& path) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = stdError(&errors);
        create(&info, JPEG_LIB_VERSION, sizeof info);
        FILE* file = std::fopen(path.toLocal8Bit().constData(), "rb");
        stdioSource(&info, file);
        readHeader(&info, TRUE);
        info.out_color_space = JCS_EXT_BGR;
        start(&info);
        const size_t rowLength = (size_t(info.output_width) * 3 + 3) / 4 * 4;
        Bytes rows(rowLength * info.output_height);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = rows.data.get() + rowLength * info.output_scanline;
            readScanlines(&info, &row, 1);
        }
        finish(&info);
        destroy(&info);
        std::fclose(file);
        return rows;
    }
};

// The best of a few runs in wall time: the best run is the one other programs disturbed least.
double seconds(const std::function<void()>& work) {
    double best = 1e9;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

// Bytes the work allocated at its peak beyond what was allocated before it; -1 when not tracked.
long long peakHeap(const std::function<void()>& work) {
#ifdef MORVALEN_TRACK_HEAP
    long long before = heapInUse.load();
    heapPeak = before;
    work();
    return heapPeak.load() - before;
#else
    work();
    return -1;
#endif
}

// The blob write of a photo-like picture of this size, its pixels compressed on one thread and on
// every core.
void compareCompressionThreads(int width, int height) {
    const QImage picture = photoLikePicture(width, height);
    const double raw = double(width) * height * 3;
    const int cores = ParallelDeflate::everyCore();
    QByteArray blob;
    const double single = seconds([&] { blob = PictureBlob::write(picture, 1); });
    blob.clear();
    const long long singlePeak = peakHeap([&] { blob = PictureBlob::write(picture, 1); });
    blob.clear();
    const double parallel = seconds([&] { blob = PictureBlob::write(picture, cores); });
    blob.clear();
    const long long parallelPeak = peakHeap([&] { blob = PictureBlob::write(picture, cores); });
    std::printf("blob write %d x %d: 1 thread %.3f s, %d threads %.3f s, ratio %.2f (target <= 0.65)", width,
                height, single, cores, parallel, parallel / single);
    if (parallelPeak >= 0)
        std::printf("; peak heap beyond the picture: 1 thread %.2f x, %d threads %.2f x raw pixels",
                    double(singlePeak) / raw, cores, double(parallelPeak) / raw);
    std::printf("\n");
}

void report(const char* path, double pathSeconds, double bareSeconds, long long peak) {
    std::printf("%-8s %.3f s, bare work %.3f s, ratio %.2f (target <= 1.25)", path, pathSeconds, bareSeconds,
                pathSeconds / bareSeconds);
    if (peak >= 0)
        std::printf("; peak heap %.1f MB = %.2f x raw pixels (target <= 3)", peak / 1e6,
                    double(peak) / kRawBytes);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString photo = makePhoto(folder);
    LibJpeg libjpeg;
    if (!libjpeg.library) {
        std::fprintf(stderr, "libjpeg.so.62 not found\n");
        return 1;
    }

    // Store path: the file becomes a blob.
    QByteArray blob;
    double store = seconds([&] { blob = PictureBlob::write(*PictureFile::load(photo)); });
    Bytes rows(0);
    Bytes compressedRows(0);
    double bareStore = seconds([&] {
        rows = libjpeg.decodeBgr(photo);
        compressedRows = zlibCompress(rows);
    });
    blob.clear();
    long long storePeak = peakHeap([&] { blob = PictureBlob::write(*PictureFile::load(photo)); });

    // Preview path: the blob becomes a picture the view can draw.
    std::optional<QImage> picture;
    double preview = seconds([&] { picture = PictureBlob::read(blob); });
    // The rows are inflated into new memory, as the preview must be: on this machine first touching
    // 36 MB costs about a third of the inflation itself.
    double barePreview = seconds([&] {
        Bytes inflated(rows.size);
        uLongf size = uLongf(inflated.size);
        uncompress(inflated.data.get(), &size, compressedRows.data.get(), uLong(compressedRows.size));
    });
    picture.reset();
    long long previewPeak = peakHeap([&] { picture = PictureBlob::read(blob); });
    if (!picture || picture->size() != QSize(kWidth, kHeight)) {
        std::fprintf(stderr, "the blob did not read back\n");
        return 1;
    }

    std::printf("photo %d x %d, raw pixels %.1f MB, JPEG %.1f MB, blob %.1f MB\n", kWidth, kHeight,
                kRawBytes / 1e6, QFileInfo(photo).size() / 1e6, blob.size() / 1e6);
    report("store", store, bareStore, storePeak);
    report("preview", preview, barePreview, previewPeak);

    compareCompressionThreads(4000, 3000);
    compareCompressionThreads(8000, 6000);

#ifdef MORVALEN_HAVE_LIBDEFLATE
    // libdeflate compresses whole buffers only: the store path would need the raw rows in one piece
    // beside the decoded picture and an output buffer, so it is compared here on the bare compression.
    double zlibOnly = seconds([&] { zlibCompress(rows); });
    double libdeflateOnly = seconds([&] {
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
        Bytes out(libdeflate_zlib_compress_bound(compressor, rows.size));
        libdeflate_zlib_compress(compressor, rows.data.get(), rows.size, out.data.get(), out.size);
        libdeflate_free_compressor(compressor);
    });
    std::printf("compression of the rows alone: zlib %.3f s, libdeflate %.3f s\n", zlibOnly, libdeflateOnly);
#endif
    return 0;
}
