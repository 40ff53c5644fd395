/*
 * Moves archive data between devices in blocks: compressed into a zlib stream, inflated back out
 * of one, or copied as it is. The file functions open source and target, hand both to a stream
 * function and commit last. An exception on the way leaves the QSaveFile uncommitted, so the
 * earlier target file stays as it was. Failures of reading, writing or zlib become BackupError.
 */
#include "backup/BackupFile.h"

#include <zlib.h>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <vector>

#include "backup/VolumeRoom.h"
#include "compression/ParallelDeflate.h"
#include "seams/ProgressDisplay.h"

namespace morvalen {

namespace {

constexpr int kCompressionLevel = 1;
constexpr int kWindowBits = 15;
constexpr qint64 kCompressBlock = 256 * 1024;
// Also the most that is written between two calls of `written`, which sets how closely Unzip
// watches the free space.
constexpr qint64 kInflatePiece = 1024;
constexpr qint64 kReadBlock = 64 * 1024;
constexpr qint64 kCopyBlock = 4096;

QString deviceName(const QIODevice& device) {
    if (auto file = qobject_cast<const QFileDevice*>(&device))
        return file->fileName();
    return QStringLiteral("stream");
}

// Returns 0 at the end of the data, which the copying loops take as their stop. A negative count
// becomes an exception here, so it never reaches them as a length.
qint64 readSome(QIODevice& source, char* buffer, qint64 size) {
    const qint64 read = source.read(buffer, size);
    if (read < 0)
        throw BackupError(QStringLiteral("cannot read %1: %2").arg(deviceName(source), source.errorString()));
    return read;
}

void writeAll(QIODevice& target, const char* data, qint64 size) {
    if (target.write(data, size) != size)
        throw BackupError(
            QStringLiteral("cannot write %1: %2").arg(deviceName(target), target.errorString()));
}

// For a file of 1000 bytes at position 100 this is 900. A sequential device has no size to
// subtract from, so it gives only what can be read at once.
qint64 bytesLeft(const QIODevice& source) {
    return source.isSequential() ? source.bytesAvailable() : source.size() - source.pos();
}

void openForReading(QFile& file) {
    if (!file.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("cannot open %1: %2").arg(file.fileName(), file.errorString()));
}

// Every file written here holds a whole archive: its owner's alone. A drive without Unix permissions
// (a FAT stick) refuses the change, which it has no use for.
void openForWriting(QSaveFile& file) {
    if (!file.open(QIODevice::WriteOnly))
        throw BackupError(QStringLiteral("cannot create %1: %2").arg(file.fileName(), file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Flushes the new file to disk and puts it in place of the old one in one rename.
void commit(QSaveFile& file) {
    if (!file.commit())
        throw BackupError(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

// Owns zlib's inflate state, so a throw in the middle of DecompressStream still frees it. It
// cannot be copied because zlib's internal state points back to this very z_stream.
class Inflater {
public:
    Inflater() {
        if (inflateInit2(&stream, kWindowBits) != Z_OK)
            throw BackupError(QStringLiteral("cannot start decompression"));
    }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Zeroed before inflateInit2 runs: null allocator fields make zlib use its own, and no input
    // is pending yet.
    z_stream stream{};
};

}  // namespace

void CompressStream(QIODevice& aSource, QIODevice& aTarget, const ByteProgress& report) {
    std::vector<char> input(kCompressBlock);
    const qint64 total = bytesLeft(aSource);
    qint64 done = 0;
    try {
        ParallelDeflate deflate(kCompressionLevel, [&aTarget](QByteArrayView compressed) {
            writeAll(aTarget, compressed.data(), compressed.size());
        });
        // An empty source skips the loop: nothing is reported, and finish() still runs.
        while (const qint64 read = readSome(aSource, input.data(), kCompressBlock)) {
            deflate.write(QByteArrayView(input.data(), read));
            done += read;
            report(done, total);
        }
        deflate.finish();
    } catch (const DeflateError& error) {
        // Callers have to handle BackupError only, not the compressor's own exception type.
        throw BackupError(QString::fromStdString(error.what()));
    }
}

void DecompressStream(QIODevice& aSource, QIODevice& aTarget, const ByteProgress& report,
                      const WrittenBytes& written) {
    Inflater inflater;
    z_stream& stream = inflater.stream;
    std::vector<char> input(kReadBlock);
    std::array<char, kInflatePiece> piece;
    const qint64 total = bytesLeft(aSource);
    qint64 done = 0;
    qint64 writtenSoFar = 0;
    int result = Z_OK;
    // Each round yields at most one piece, so a block of input usually serves many rounds and is
    // refilled only when used up. The loop ends at Z_STREAM_END alone, which inflate returns once
    // the checksum has matched.
    while (result != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            const qint64 read = readSome(aSource, input.data(), kReadBlock);
            // An empty file ends up here too, on the first round.
            if (read == 0)
                throw BackupError(QStringLiteral("the backup file ends before its compressed data does"));
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = uInt(read);
            done += read;
            report(done, total);
        }
        stream.next_out = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_out = piece.size();
        result = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR only says that a call made no progress, and zlib can go on after it. Other
        // results, such as a request for a preset dictionary, count as damage; msg may be null
        // then, hence the fallback text.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            throw BackupError(QStringLiteral("the backup file is damaged: %1")
                                  .arg(QString::fromLatin1(stream.msg ? stream.msg : "bad data")));
        // The piece is rarely full at the end: with 24 bytes of avail_out left, 1000 were
        // inflated.
        const qint64 inflated = qint64(piece.size()) - stream.avail_out;
        writeAll(aTarget, piece.data(), inflated);
        writtenSoFar += inflated;
        written(writtenSoFar);
    }
    char extra = 0;
    // Trailing bytes can sit in the input buffer already or still be unread in the source, so both
    // places are looked at.
    if (stream.avail_in > 0 || readSome(aSource, &extra, 1) > 0)
        throw BackupError(QStringLiteral("the backup file holds more than its compressed data"));
}

void Zip(const QString& Hard, const QString& Disk, const ByteProgress& report) {
    QFile source(Hard);
    openForReading(source);
    ZipFrom(source, Disk, report);
}

void ZipFrom(QIODevice& aSource, const QString& Disk, const ByteProgress& report) {
    QSaveFile target(Disk);
    openForWriting(target);
    CompressStream(aSource, target, report);
    commit(target);
}

void Unzip(const QString& Disk, const QString& Hard, const Volumes& volumes, const ByteProgress& report) {
    QFile source(Disk);
    openForReading(source);
    // The folder is watched, not the file: Hard may not exist yet, and QSaveFile writes its
    // temporary file beside it.
    RoomWatch room(volumes, QFileInfo(Hard).absolutePath());
    QSaveFile target(Hard);
    openForWriting(target);
    DecompressStream(source, target, report, [&room](qint64 written) { room.written(written); });
    commit(target);
}

void CopyBlocks(QIODevice& aSource, QIODevice& aTarget, ProgressDisplay& progress) {
    const qint64 total = bytesLeft(aSource);
    progress.setRange(10, total);
    std::array<char, kCopyBlock> block;
    qint64 written = 0;
    while (const qint64 read = readSome(aSource, block.data(), kCopyBlock)) {
        writeAll(aTarget, block.data(), read);
        written += read;
        progress.setPosition(written);
    }
    // Catches a source that grew or shrank after its size was taken. In Copydatazip the throw
    // comes before the commit, so the old Info2 survives.
    if (written != total)
        throw BackupError(QStringLiteral("%1 changed while it was copied").arg(deviceName(aSource)));
}

void Copydatazip(const QString& Info1, const QString& Info2, ProgressDisplay& progress) {
    QFile source(Info1);
    openForReading(source);
    QSaveFile target(Info2);
    openForWriting(target);
    CopyBlocks(source, target, progress);
    commit(target);
}

}  // namespace morvalen
