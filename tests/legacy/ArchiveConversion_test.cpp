/*
 * Converts copies of legacy Jet archives to SQLite files and compares what arrives with what the
 * legacy reader gives. convert() copies a fixture into the test's temporary folder, runs the
 * conversion and leaves the legacy path and the summary in the test class, so it must run before
 * verifyConvertedArchive or a comparison uses them. Other tests patch bytes in the legacy copy
 * first, or change the finished archive with SQL, to see what is refused. The SQL helpers open and
 * close the archive on every call.
 */
#include "legacy/ArchiveConversion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>

#include "database/DatabaseError.h"
#include "database/Identifier.h"
#include "database/PasswordHash.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"
#include "database/UnitDM.h"
#include "legacy/ConversionCheck.h"
#include "pictures/PictureBlob.h"
#include "session/Login.h"
#include "session/SystemSettings.h"
#include "tests/legacy/JetContent.h"

using namespace morvalen;

using namespace jetcontent;

namespace {

const QString kDatabasePassword = SystemSettings().databasePassword;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The text must match what readEverything writes for the same value. Text is quoted and numbers
// are not, so the number 5 and the text "5" differ. 17 significant digits tell any two doubles
// apart. A blob gives only its size here, and archiveContent adds the digest.
QString valueText(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::LongLong:
            return QString::number(value.toLongLong());
        case QMetaType::Double:
            return QString::number(value.toDouble(), 'g', 17);
        case QMetaType::QString:
            return u'"' + value.toString() + u'"';
        case QMetaType::QByteArray:
            return QString::number(value.toByteArray().size());
        default:
            return u"NULL"_qs;
    }
}

// The archive's tables in the form readEverything gives the legacy ones: the legacy tables and columns,
// row after row, blobs as their size and, at the end of the row, their SHA-256.
QStringList archiveContent(const QString& archive, const QString& legacy) {
    QStringList lines;
    const JetFile file(legacy);
    const SqliteFile db(archive, SqliteFile::Access::ReadOnly);
    // Tables and columns are taken from the legacy file, so what the new archive holds beyond them
    // is left out and both lists come in the same order.
    for (const QString& name : file.tableNames()) {
        const QStringList columns = file.table(name).columnNames();
        lines.append(name + u": "_qs + columns.join(u','));
        QStringList quoted;
        for (const QString& column : columns)
            quoted << quotedIdentifier(column);
        // Names such as 1400 need their quotes. The rows are ordered because SQL promises no order
        // by itself and the comparison goes line by line.
        Statement rows(db.handle(),
                       u"select %1 from %2 order by rowid"_qs.arg(quoted.join(u','), quotedIdentifier(name)));
        const qsizetype blob = columns.indexOf(u"fldfile"_qs);
        while (rows.step()) {
            QStringList values;
            for (int column = 0; column < columns.size(); ++column)
                values.append(valueText(rows.value(column)));
            if (blob >= 0)
                values.append(QString::fromLatin1(
                    QCryptographicHash::hash(rows.value(blob).toByteArray(), QCryptographicHash::Sha256)
                        .toHex()));
            lines.append(values.join(u' '));
        }
    }
    return lines;
}

// No row gives an invalid variant, which reads as 0 or as an empty text. An expected 0 therefore
// only proves something when the statement is sure to give a row, as select count(*) is.
QVariant single(const QString& archive, const QString& sql) {
    const SqliteFile db(archive, SqliteFile::Access::ReadOnly);
    Statement statement(db.handle(), sql);
    return statement.step() ? statement.value(0) : QVariant();
}

// The id is that of the blob row, not that of the record it belongs to, so callers first look it
// up by radif_info.
QByteArray blobOf(const QString& archive, const QString& table, qint64 id) {
    return single(archive, u"select fldfile from \"%1\" where ID = %2"_qs.arg(table).arg(id)).toByteArray();
}

void execute(const QString& archive, const QString& sql) {
    SqliteFile db(archive, SqliteFile::Access::ReadWrite);
    db.execute(sql);
}

class ArchiveConversionTest : public ::testing::Test {
protected:
    QString convert(const QString& fixture, const QString& typed, const QString& name = u"new.mdb"_qs) {
        legacy = copyFixture(dir, fixture);
        const QString archive = dir.filePath(name);
        // Only a hash of the typed password goes into the conversion. The minimal cost keeps the
        // hashing quick, and verifyPassword accepts it all the same.
        summary =
            convertLegacyArchive(legacy, archive, {kDatabasePassword, hashPassword(typed, HashCost::Minimal)},
                                 [](qint64, qint64) {});
        return archive;
    }

    QTemporaryDir dir;
    QString legacy;
    ConversionSummary summary;
};

}  // namespace

TEST_F(ArchiveConversionTest, EveryRowAndBlobArrivesAsTheLegacyArchiveHoldsIt) {
    const QString archive = convert(u"archive-jet4.mdb"_qs, u"sara1400"_qs);
    EXPECT_NO_THROW(verifyConvertedArchive(archive, summary, [](qint64, qint64) {}));

    // Everything but the login password, which is now a hash, reads back as the legacy reader gives it.
    QStringList expected = readEverything(legacy);
    QStringList content = archiveContent(archive, legacy);
    // Finds the header line of the account table; the row with the password follows it. The sizes
    // are compared before this index is used on content.
    const qsizetype account = expected.indexOf(u"account: password"_qs);
    ASSERT_GE(account, 0);
    ASSERT_EQ(content.size(), expected.size());
    // Takes off the quotes that valueText puts around text: for "abc", 5 characters long, mid(1,
    // 3) gives abc.
    const QString hash = content[account + 1].mid(1, content[account + 1].size() - 2);
    EXPECT_TRUE(verifyPassword(hash, u"sara1400"_qs));
    content[account + 1] = expected[account + 1];
    EXPECT_EQ(content, expected);

    // Record 2 was modified in 1401 and keeps its blob in 1400; record 3 names "1400 " as it was typed.
    EXPECT_EQ(single(archive, u"select DDate || '|' || TableName from Image_info where ID = 2"_qs).toString(),
              u"1401/02/10|1400"_qs);
    EXPECT_EQ(single(archive, u"select TableName from Image_info where ID = 3"_qs).toString(), u"1400 "_qs);
    EXPECT_EQ(single(archive, u"select count(*) from \"1400\" where radif_info = 2"_qs).toLongLong(), 1);
    EXPECT_EQ(single(archive, u"select count(*) from \"1401\""_qs).toLongLong(), 0);
    EXPECT_EQ(single(archive, u"select name from Customer where id = 5"_qs).toString(),
              u" \u0632\u0647\u0631\u0627 "_qs);

    // Record 4's first blob row is the green picture; record 6 keeps its alpha; record 7 is kept, not shown.
    const qint64 green =
        single(archive, u"select min(ID) from \"1400\" where radif_info = 4"_qs).toLongLong();
    const std::optional<QImage> square = PictureBlob::read(blobOf(archive, u"1400"_qs, green));
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelColor(7, 9), QColor(0, 255, 0));
    const qint64 orange = single(archive, u"select ID from \"1400\" where radif_info = 6"_qs).toLongLong();
    const std::optional<QImage> alpha = PictureBlob::read(blobOf(archive, u"1400"_qs, orange));
    ASSERT_TRUE(alpha);
    EXPECT_TRUE(alpha->hasAlphaChannel());
    // Alpha rises by 12 a column, so x = 0, 5 and 19 give 0, 60 and 228. An alpha channel dropped
    // on the way would give 255 throughout.
    for (const int x : {0, 5, 19})
        EXPECT_EQ(alpha->pixelColor(x, 3), QColor(255, 128, 0, 12 * x % 256)) << x;
    const qint64 jpeg = single(archive, u"select ID from \"1400\" where radif_info = 7"_qs).toLongLong();
    EXPECT_TRUE(blobOf(archive, u"1400"_qs, jpeg).startsWith("\xFF\xD8\xFF"));
    EXPECT_FALSE(PictureBlob::read(blobOf(archive, u"1400"_qs, jpeg)));

    // The program opens it with the installation's database password and lets the typed password in.
    TDM dm(kDatabasePassword);
    dm.OpenDataBase({1, archive}, QString());
    dm.Table_account.Open();
    EXPECT_TRUE(
        storedPasswordMatches(dm.Table_account.FieldByName(u"password"_qs).toString(), u" sara1400"_qs, 21));
}

TEST_F(ArchiveConversionTest, LargeBlobsArriveWithTheirManifestDigests) {
    const QString archive = convert(u"archive-jet4-large-blobs.mdb"_qs, QString());
    EXPECT_NO_THROW(verifyConvertedArchive(archive, summary, [](qint64, qint64) {}));
    int seen = 0;
    // A manifest line holds the record number, the blob's size and its SHA-256, parted by blanks.
    // Comments and lines of another shape are passed over.
    for (const QByteArray& line :
         fileBytes(fixturePath(u"archive-jet4-large-blobs.manifest"_qs)).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (line.startsWith('#') || fields.size() != 3)
            continue;
        const QByteArray blob = single(archive, u"select fldfile from \"1400\" where radif_info = %1"_qs.arg(
                                                    QString::fromLatin1(fields[0])))
                                    .toByteArray();
        EXPECT_EQ(blob.size(), fields[1].toLongLong()) << fields[0].toStdString();
        EXPECT_EQ(QCryptographicHash::hash(blob, QCryptographicHash::Sha256).toHex(), fields[2]);
        ++seen;
    }
    // Guards the loop: a manifest that was empty or split wrongly would otherwise pass with
    // nothing compared.
    EXPECT_EQ(seen, 9);
    // The empty blob stays a blob of no bytes, apart from a missing one.
    EXPECT_EQ(single(archive, u"select typeof(fldfile) from \"1400\" where radif_info = 1"_qs).toString(),
              u"blob"_qs);
}

TEST_F(ArchiveConversionTest, LegacyPasswordRules) {
    const QString archive = copyFixture(dir, u"archive-jet4.mdb"_qs);
    const QString empty = copyFixture(dir, u"archive-jet4-large-blobs.mdb"_qs);
    struct Case {
        const char* name;
        QString path;
        QString typed;
        // Without an offset the right password must still be accepted. A named one is binding, so
        // 22 fails where 21 works.
        std::optional<int> offset;
        bool accepted;
    };
    const Case cases[] = {
        {"right", archive, u"sara1400"_qs, std::nullopt, true},
        {"right, with the offset the settings name", archive, u"sara1400"_qs, 21, true},
        {"blanks around it", archive, u"  sara1400\t"_qs, std::nullopt, true},
        {"wrong", archive, u"sara1401"_qs, std::nullopt, false},
        {"letter case differs", archive, u"Sara1400"_qs, std::nullopt, false},
        {"another offset named by the settings", archive, u"sara1400"_qs, 22, false},
        {"empty stored password, nothing typed", empty, u" "_qs, std::nullopt, true},
        {"empty stored password, something typed", empty, u"x"_qs, std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(legacyLoginAccepted(c.path, c.typed, c.offset), c.accepted) << c.name;
}

TEST_F(ArchiveConversionTest, TextThatUtf8CannotCarryIsRefusedNamingItsRow) {
    // Customer 1's name, U+0639 U+0644 U+064A, gets a lone high surrogate for its last letter.
    legacy = copyFixture(dir, u"archive-jet4.mdb"_qs);
    QByteArray bytes = fileBytes(legacy);
    // The text is UTF-16 with the low byte first, so the three letters are six bytes and the last
    // one starts at offset 4. There 4A 06 becomes 01 D8, which is U+D801, a high surrogate. The
    // length stays the same, so the rest of the file keeps its place.
    const qsizetype name = bytes.indexOf(QByteArray("\x39\x06\x44\x06\x4A\x06", 6));
    ASSERT_GT(name, 0);
    bytes[name + 4] = '\x01';
    bytes[name + 5] = '\xD8';
    writeFile(legacy, bytes);
    const QString archive = dir.filePath(u"new.mdb"_qs);
    try {
        convertLegacyArchive(legacy, archive, {kDatabasePassword, QString()}, [](qint64, qint64) {});
        ADD_FAILURE() << "converted";
    } catch (const ConversionFailed& e) {
        EXPECT_STREQ(
            e.what(),
            "table Customer, id 1: column name holds a lone UTF-16 surrogate, which UTF-8 cannot carry");
    }
    // The pattern also covers names that SQLite derives from the file's, such as new.mdb-journal,
    // so nothing may be left of the failed conversion.
    EXPECT_EQ(QDir(dir.path()).entryList({u"new.mdb*"_qs}, QDir::Files), QStringList());

    // A file that was there first is another program's, whatever the failure.
    writeFile(archive, "another program's archive");
    EXPECT_THROW(convertLegacyArchive(legacy, archive, {kDatabasePassword, QString()}, [](qint64, qint64) {}),
                 DatabaseError);
    EXPECT_EQ(fileBytes(archive), "another program's archive");
}

TEST_F(ArchiveConversionTest, ReadingBackFindsWhatDiffersFromWhatWasWritten) {
    const QString converted = convert(u"archive-jet4.mdb"_qs, u"sara1400"_qs);
    // zeroblob keeps the blob's length, so a check of sizes alone would miss it. The added blank
    // and the changed number leave the row count as it was, and the deleted row leaves the other
    // rows as they were.
    const std::map<std::string, QString> changes = {
        {"the bytes of a blob",
         u"update \"1400\" set fldfile = zeroblob(length(fldfile)) where radif_info = 2"_qs},
        {"a blob made empty", u"update \"1399\" set fldfile = x''"_qs},
        {"a text", u"update Customer set family = family || ' ' where id = 6"_qs},
        {"a number", u"update Image_info set Radif_Customer = 3 where ID = 1"_qs},
        {"a row gone", u"delete from \"1400\" where radif_info = 8"_qs},
    };
    for (const auto& [name, sql] : changes) {
        const QString archive = dir.filePath(u"changed.mdb"_qs);
        // QFile::copy does not overwrite, so the last round's copy goes first. Each change thus
        // meets an archive that is otherwise as converted.
        QFile::remove(archive);
        ASSERT_TRUE(QFile::copy(converted, archive));
        execute(archive, sql);
        EXPECT_THROW(verifyConvertedArchive(archive, summary, [](qint64, qint64) {}), ConversionFailed)
            << name;
    }
}

TEST_F(ArchiveConversionTest, NumberingGoesOnPastEveryRecordNumberStillNamed) {
    // The blob row of record 8 (row ID 7 of table 1400) is made to name record 12, which does not exist.
    legacy = copyFixture(dir, u"archive-jet4.mdb"_qs);
    QByteArray bytes = fileBytes(legacy);
    // Bytes 2 to 5 are the row ID 7 and bytes 6 to 9 the record number 8, both low byte first.
    // Setting byte 6 to 12 therefore turns record 8 into record 12 and leaves the row ID alone.
    const qsizetype row = bytes.indexOf(QByteArray("\x04\x00\x07\x00\x00\x00\x08\x00\x00\x00", 10));
    ASSERT_GT(row, 0);
    bytes[row + 6] = 12;
    writeFile(legacy, bytes);
    const QString archive = dir.filePath(u"new.mdb"_qs);
    convertLegacyArchive(legacy, archive, {kDatabasePassword, QString()}, [](qint64, qint64) {});

    // A new record must not inherit that blob.
    execute(archive, u"insert into Image_info(Radif_Customer, TableName) values(1, '1400')"_qs);
    // 13 is one past 12, the number the patched blob row names. Counting on from the records alone
    // would in time hand out 12, and that record would show a picture not its own.
    EXPECT_EQ(single(archive, u"select max(ID) from Image_info"_qs).toLongLong(), 13);
}
