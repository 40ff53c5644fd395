/*
 * Files a list of pictures for one customer and reports each as a new record's ID or a reason for
 * skipping it. picturesIn() turns folders into the list of files, and fileBatch() hands them one
 * by one to a Filer, which reads, digests, looks for a duplicate, decodes and stores. A database
 * error becomes the reason for that one file, so the files filed before it stay in the outcome.
 */
#include "pictures/PictureBatch.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <variant>

#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "database/PictureDigests.h"
#include "database/YearTables.h"
#include "pictures/HeifDecoder.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureLimits.h"
#include "pictures/PictureStore.h"

namespace morvalen {

namespace {

QStringList pictureExtensions() {
    // A format may be named by both sources; that does no harm, as the list is only searched.
    QStringList extensions = HeifDecoder::readableExtensions();
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        extensions << QString::fromLatin1(format);
    return extensions;
}

QStringList picturesInFolder(const QString& folder, const QStringList& extensions) {
    QStringList files;
    // Hidden files are left out because QDir::Hidden is not among the filters.
    QDirIterator walk(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
            files << path;
    }
    // The walk has no dependable order. Sorting compares character by character, so "10.jpg" comes
    // before "2.jpg".
    std::sort(files.begin(), files.end());
    return files;
}

// The file's bytes, or why they cannot be filed.
std::variant<QByteArray, SkipReason> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SkipReason::Unreadable;
    // Checked before reading, so that an oversized file is never loaded; one of exactly the limit
    // passes.
    if (file.size() > PictureBlob::kMaxOriginalFileBytes)
        return SkipReason::TooLarge;
    QByteArray bytes = file.readAll();
    // readAll() has no error result of its own; a read that broke off shows only in the length.
    if (bytes.size() != file.size())
        return SkipReason::Unreadable;
    return bytes;
}

// Why a file that did not decode was refused: a picture whose header gives a size beyond the archive's
// limits is too large; anything else is no picture.
SkipReason whyNotDecoded(const QByteArray& file) {
    // Shares the caller's bytes without a copy, so they must outlive the buffer.
    QByteArray bytes = QByteArray::fromRawData(file.constData(), file.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Asks for the size without decoding the picture. A size within the limits means that the
    // content is broken, which counts as NotAPicture.
    const QSize size = QImageReader(&buffer).size();
    return size.isValid() && !PictureLimits::canShow(size) ? SkipReason::TooLarge : SkipReason::NotAPicture;
}

// Files one picture at a time. It keeps references to the connection and the request, so both must
// outlive it.
class Filer {
public:
    Filer(DatabaseConnection& connection, const BatchRequest& request)
        : connection_(connection), request_(request) {}

    // The new record's ID, or why the file was skipped.
    std::variant<qint32, SkipReason> file(const QString& path) {
        std::variant<QByteArray, SkipReason> bytes = readFile(path);
        if (const SkipReason* reason = std::get_if<SkipReason>(&bytes))
            return *reason;
        const QByteArray& file = std::get<QByteArray>(bytes);
        try {
            const QString digest = PictureStore::digestOf(file);
            // Looked up before decoding, so a duplicate costs only the read and the digest. A file
            // named twice in a batch is found here the second time, once the first is filed.
            if (isFiledFor(connection_, request_.customerId, digest))
                return SkipReason::Duplicate;
            const StoredPicture stored = PictureStore::fromFileBytes(file, digest);
            // An empty blob is how a file that could not be taken shows; the reason is worked out
            // only then.
            if (stored.blob.isEmpty())
                return whyNotDecoded(file);
            return addPicture(connection_, {request_.customerId, request_.DDate, request_.Sal,
                                            descriptionOf(path), stored.blob, stored.preview, stored.digest});
        } catch (const RecordGone&) {
            // Kept apart from other database errors because fileBatch() tries no more files after
            // it.
            return SkipReason::CustomerGone;
        } catch (const DatabaseError&) {
            return SkipReason::NotFiled;
        }
    }

private:
    QString descriptionOf(const QString& path) const {
        return request_.description.isEmpty() ? QFileInfo(path).fileName() : request_.description;
    }

    DatabaseConnection& connection_;
    const BatchRequest& request_;
};

}  // namespace

bool BatchOutcome::anyFault() const {
    // An empty list, or one of duplicates alone, gives false; a stopped batch is not a fault by
    // itself.
    return std::any_of(skipped.begin(), skipped.end(),
                       [](const SkippedFile& file) { return file.reason != SkipReason::Duplicate; });
}

QStringList picturesIn(const QStringList& filesAndFolders) {
    const QStringList extensions = pictureExtensions();
    QStringList files;
    for (const QString& path : filesAndFolders) {
        // A path that does not exist is no folder, so it stays in the list and is later reported
        // as Unreadable.
        if (QFileInfo(path).isDir())
            files << picturesInFolder(path, extensions);
        else
            files << path;
    }
    return files;
}

BatchOutcome fileBatch(DatabaseConnection& connection, const BatchRequest& request, BatchProgress& progress) {
    BatchOutcome outcome;
    Filer filer(connection, request);
    const auto count = static_cast<int>(request.files.size());
    for (int index = 0; index < count; ++index) {
        // Asked between files only, so a file under way is finished. The files left over do not
        // appear among the skipped.
        if (progress.stopRequested()) {
            outcome.stopped = true;
            break;
        }
        const QString& path = request.files[index];
        progress.filing(path, index + 1, count);
        // A customer deleted meanwhile takes no more files: none is decoded in vain.
        const bool customerGone =
            !outcome.skipped.isEmpty() && outcome.skipped.last().reason == SkipReason::CustomerGone;
        // Looking at the last skipped file is enough: after the first CustomerGone each further
        // file gets the same reason, so it stays last, and all of them are still listed.
        const std::variant<qint32, SkipReason> filed =
            customerGone ? SkipReason::CustomerGone : filer.file(path);
        if (const qint32* ID = std::get_if<qint32>(&filed))
            outcome.filed << *ID;
        else
            outcome.skipped << SkippedFile{path, std::get<SkipReason>(filed)};
    }
    return outcome;
}

}  // namespace morvalen
