#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace morvalen {

class DatabaseConnection;

// The yearly picture tables: one per solar year, named by its four digits, holding the picture blobs
// of the `Image_info` records whose `TableName` names it. Table names come from stored records and
// from the session, so each is trimmed and must be four ASCII digits; anything else is refused with a
// DatabaseError before a statement runs. Blobs travel as the bytes of a picture blob. Each function works
// on the connection it is given: the picture store files on a connection of its own.

// Creates the yearly table when it is missing. Never reports a failure: the statement that uses the
// table reports it.
void chk_db(DatabaseConnection& connection, const QString& tableName);

// Appends a blob row for record ID to the table.
void InsertPictureBlob(DatabaseConnection& connection, const QString& Sal, qint32 ID, const QByteArray& blob);
// Rewrites every blob row of record ID; returns how many there were (none: no change, no error).
int ReplacePictureBlob(DatabaseConnection& connection, const QString& tableName, qint32 ID,
                       const QByteArray& blob);
// The blob of the record's row with the lowest row ID; empty when the record has no row.
QByteArray ReadPictureBlob(DatabaseConnection& connection, const QString& tableName, qint32 ID);
// Deletes every blob row of record ID from the table, and its preview; the record stays.
void DeletePictureRows(DatabaseConnection& connection, qint32 ID, const QString& tableName);

// A record's preview, kept in a table of its own so that reading it never walks a blob's pages: a small
// encoded picture and the size of the full picture in the blob. Empty bytes: no preview.
struct StoredPreview {
    QByteArray bytes;
    QSize pictureSize;
};

// The record's preview; nothing when it has none.
std::optional<StoredPreview> ReadPreview(DatabaseConnection& connection, qint32 ID);
// Gives an existing record the preview, replacing any it had; a record that no longer exists gets none.
void StorePreview(DatabaseConnection& connection, qint32 ID, const StoredPreview& preview);

struct NewPicture {
    qint32 customerId = 0;
    QString DDate;
    QString Sal;
    QString description;
    QByteArray blob;
    StoredPreview preview = {};
    QString digest = {};  // of the picture file the blob keeps; empty when there is none
};

// Files a new record dated DDate with its blob in the table of Sal (created when missing) and its
// preview, all or nothing; returns the record's ID. Throws RecordGone, filing nothing, when the customer
// is not there: another program may have deleted or merged it meanwhile.
qint32 addPicture(DatabaseConnection& connection, const NewPicture& picture);

struct PictureChange {
    qint32 ID = 0;
    qint32 customerId = 0;  // whose record it is
    QString tableName;      // the record's own `TableName`, which stays as it is
    QString DDate;
    QString description;
    QByteArray blob;
    StoredPreview preview = {};  // of this blob; empty bytes leave the record without one
    QString digest = {};         // as for a new picture
};

// Re-dates and re-describes the customer's record and replaces its blob in its own table and its preview,
// all or nothing. A record that has no blob row gets one, so the picture is never dropped; a record that
// the customer no longer has throws RecordGone.
void modifyPicture(DatabaseConnection& connection, const PictureChange& change);

}  // namespace morvalen
