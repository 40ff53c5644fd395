/*
 * Files one picture into an archive, and exports all pictures of an archive as files. Filing
 * checks the arguments and turns the file into a blob, preview and digest before the archive is
 * opened, then hands everything to addPicture in one call. Exporting lists the picture records in
 * the data module's query and takes them row by row: exportedFileOf gets the bytes and extension,
 * place writes them, and exportRecord prints the outcome and counts it in a Tally. A problem with
 * one record is passed along as text, so the run goes on with the next.
 */
#include "cli/PictureCommands.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include "cli/ArchiveArgument.h"
#include "cli/Console.h"
#include "cli/OpenArchive.h"
#include "database/DatabaseError.h"
#include "database/PictureRecords.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureStore.h"
#include "session/StartUp.h"
#include "solar/SolarDate.h"

namespace morvalen {

namespace {

// Today in the solar calendar, as text. The caller takes its first four characters as the year.
QString today() {
    Tsolardatetype now;
    shamsi_now(now);
    return dateText(now.year, now.month, now.day);
}

// One row of the list of pictures, copied out of the query so that the export does not depend on
// the query's current row.
struct PictureRecord {
    qint32 ID = 0;
    qint64 customerId = 0;
    QString tableName;

    // Numbers only, so that a stored value can never lead outside the target folder.
    QString file(const QString& extension) const {
        // Record 345 of customer 12 with the extension png becomes 12/345.png, so each customer
        // gets a folder.
        return QString::number(customerId) + QLatin1Char('/') + QString::number(ID) + QLatin1Char('.') +
               extension;
    }
    QString name() const { return QStringLiteral("picture %1 of customer %2").arg(ID).arg(customerId); }
};

// Reads the row the query stands on; the caller must have set it with setRecNo.
PictureRecord currentRecord(const Query& records) {
    return {records.FieldByName(QStringLiteral("ID")).toInt(),
            records.FieldByName(QStringLiteral("Radif_Customer")).toLongLong(),
            records.FieldByName(QStringLiteral("TableName")).toString()};
}

// The extension goes with the bytes because a kept original may be in another format than PNG.
struct ExportedFile {
    QByteArray bytes;
    QString extension;
};

// Empty bytes mean that encoding failed; the caller turns that into a reason.
QByteArray pngOf(const QImage& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return {};
    return png;
}

// A record's picture as a file: the picture file it was filed from, byte for byte, or raw pixels as PNG.
// Empty, with the reason, when it has none that can be read.
ExportedFile exportedFileOf(TDM& dm, const PictureRecord& record, QString& problem) {
    QByteArray blob;
    try {
        blob = ReadPictureBlob(dm.ADOConnection1, record.tableName, record.ID);
    } catch (const DatabaseError& e) {
        problem = QString::fromUtf8(e.what());
        return {};
    }
    // Tried before decoding, because a kept file can be handed out unchanged, while a picture read
    // from the blob has to be encoded anew.
    if (const std::optional<QByteArrayView> original = PictureBlob::originalFileOf(blob)) {
        const QString extension = PictureDecoder::extensionOf(*original);
        if (extension.isEmpty())
            problem = QStringLiteral("keeps a file of no picture format");
        // With an unknown format the bytes are still returned, but the reason is set too, and
        // exportRecord looks at the reason before it writes anything.
        return {original->toByteArray(), extension};
    }
    const std::optional<QImage> picture = PictureBlob::read(blob);
    if (!picture) {
        // An empty blob and an unreadable one both give no picture; the text tells them apart.
        problem = blob.isEmpty() ? QStringLiteral("no picture stored") : QStringLiteral("not a picture blob");
        return {};
    }
    const QByteArray png = pngOf(*picture);
    if (png.isEmpty())
        problem = QStringLiteral("cannot encode the picture as PNG");
    return {png, QStringLiteral("png")};
}

// The first two count as exported, the last two as skipped.
enum class Placement { Written, AlreadyThere, OtherFileThere, WriteFailed };

// Writes the bytes as a new file; an existing file is never replaced, and one that holds the same
// bytes counts as written before.
Placement place(const QString& path, const QByteArray& bytes) {
    if (QFileInfo::exists(path)) {
        QFile existing(path);
        // An existing file that cannot be opened counts as a different one, so it is left alone
        // and reported.
        const bool same = existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes;
        return same ? Placement::AlreadyThere : Placement::OtherFileThere;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or
    // broken-off write leaves no half-written picture that a later run would take for a different
    // file.
    QSaveFile file(path);
    // The order matters: the customer's folder must exist before the file can be opened in it, and
    // commit is reached only when every byte was accepted.
    const bool written = QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
                         file.write(bytes) == bytes.size() && file.commit();
    return written ? Placement::Written : Placement::WriteFailed;
}

// Each record handled adds one to exactly one of these, so after a full run they sum to the number
// of records.
struct Tally {
    int written = 0;
    int alreadyThere = 0;
    int skipped = 0;
};

// Success returns from inside the switch. A failure sets the problem and breaks, so it reaches the
// same skip message as a record whose picture could not be read.
void exportRecord(TDM& dm, const PictureRecord& record, const QDir& target, const QString& step,
                  Tally& tally) {
    QString problem;
    const ExportedFile exported = exportedFileOf(dm, record, problem);
    // With a problem the extension may be empty and the path useless; it is used only when there
    // is none.
    const QString path = target.filePath(record.file(exported.extension));
    if (problem.isEmpty()) {
        switch (place(path, exported.bytes)) {
            case Placement::Written:
                ++tally.written;
                out() << step << record.name() << ": " << path << Qt::endl;
                return;
            case Placement::AlreadyThere:
                ++tally.alreadyThere;
                out() << step << record.name() << ": " << path << " already there" << Qt::endl;
                return;
            case Placement::OtherFileThere:
                problem = path + QStringLiteral(" exists and holds another file; not replaced");
                break;
            case Placement::WriteFailed:
                problem = QStringLiteral("cannot write ") + path;
                break;
        }
    }
    ++tally.skipped;
    err() << step << "skipped " << record.name() << ": " << problem << Qt::endl;
}

}  // namespace

int runAddPictureCommand(const QStringList& args) {
    const QString command = QStringLiteral("add-picture");
    if (args.size() != 4)
        return usage(command + QStringLiteral(" ARCHIVE CUSTOMER_ID FILE DESCRIPTION"));
    bool isNumber = false;
    // toInt also refuses numbers beyond 32 bits, so 3000000000 is wrong use and not a wrapped ID.
    const qint32 customerId = args[1].toInt(&isNumber);
    const QString description = trimmedText(args[3]);
    if (!isNumber || customerId <= 0)
        return usage(command +
                     QStringLiteral(" ARCHIVE CUSTOMER_ID FILE DESCRIPTION (CUSTOMER_ID is a number)"));
    if (description.isEmpty())
        return usage(command +
                     QStringLiteral(" ARCHIVE CUSTOMER_ID FILE DESCRIPTION (DESCRIPTION is not blank)"));

    const QString named = archiveNamed(args[0]);
    // Done before the archive is opened, so a file without a usable picture never touches it.
    const StoredPicture stored = PictureStore::fromFile(args[2]);
    if (stored.blob.isEmpty())
        return failure(command,
                       args[2] + QStringLiteral(" holds no picture, or one too large for the archive"));
    try {
        // A missing customer is refused by the filing itself, which looks for it inside its transaction.
        OpenArchive archive(named);
        const QString DDate = today();
        // Cut from DDate instead of reading the clock again, so the table's year and the filed
        // date agree even when midnight passes in between.
        const QString Sal = DDate.left(4);
        const qint32 ID = addPicture(archive.dm.ADOConnection1, {customerId, DDate, Sal, description,
                                                                 stored.blob, stored.preview, stored.digest});
        out() << "filed picture " << ID << " of customer " << customerId << " on " << DDate << " in table "
              << Sal << Qt::endl;
    } catch (const DatabaseError& e) {
        return failure(command, QString::fromUtf8(e.what()));
    }
    return 0;
}

int runExportPicturesCommand(const QStringList& args) {
    const QString command = QStringLiteral("export-pictures");
    if (args.size() != 2)
        return usage(command + QStringLiteral(" ARCHIVE DIR"));
    const QString named = archiveNamed(args[0]);
    const QDir target(args[1]);
    Tally tally;
    int total = 0;
    try {
        OpenArchive archive(named);
        // Comes after the opening, so an archive that cannot be opened leaves no new folder
        // behind.
        if (!QDir().mkpath(target.path()))
            return failure(command, QStringLiteral("cannot create the folder ") + target.path());
        // Reading only: a table that a record names but the archive lacks is reported, not created.
        Query& records = archive.dm.Query_imageinfo;
        listAllPictures(records);
        total = records.RecordCount();
        // Rows are numbered from 1, so the last one is total itself. An unreadable blob is caught
        // in exportedFileOf and costs only its own record; a DatabaseError that gets as far as the
        // catch below ends the run without the summary.
        for (int row = 1; row <= total; ++row) {
            records.setRecNo(row);
            const QString step = QStringLiteral("[%1/%2] ").arg(row).arg(total);
            exportRecord(archive.dm, currentRecord(records), target, step, tally);
        }
    } catch (const DatabaseError& e) {
        return failure(command, QString::fromUtf8(e.what()));
    }
    // Files already there count as exported: 5 written, 3 already there and 2 skipped give
    // "exported 8 of 10" and status 1.
    out() << "exported " << tally.written + tally.alreadyThere << " of " << total << " pictures to "
          << target.path() << " (" << tally.written << " written, " << tally.alreadyThere
          << " already there), skipped " << tally.skipped << Qt::endl;
    return tally.skipped == 0 ? 0 : 1;
}

}  // namespace morvalen
