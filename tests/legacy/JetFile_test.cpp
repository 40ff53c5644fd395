/*
 * Checks the Jet reader against fixture databases: which files it takes, how it finds tables and
 * columns, the order of rows, and the values it gives. A test opens a JetFile, takes a JetTable
 * from it and walks it with next(), which must succeed before value() or readLongBinary() is asked
 * about a row. Long binary values arrive in pieces through a callback, which the tests join or
 * hash. Expected contents are written out in the tests or stored beside the fixtures.
 */
#include "legacy/JetFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>
#include <map>
#include <vector>

#include "legacy/LegacyPassword.h"
#include "tests/legacy/JetContent.h"

using namespace morvalen;

using namespace jetcontent;

namespace {

// A row's own key, the number of the picture record it belongs to, and its blob. Several rows may
// share one record, as two do for record 4 in the 1400 table.
struct BlobRow {
    qint64 id;
    qint64 record;
    QByteArray bytes;
};

// Every row of a yearly table in the order the reader gives them, with the whole blob.
std::vector<BlobRow> blobRows(const JetFile& file, const QString& year) {
    JetTable table = file.table(year);
    const int id = table.columnIndex(u"ID"_qs);
    const int record = table.columnIndex(u"radif_info"_qs);
    const int sizefile = table.columnIndex(u"sizefile"_qs);
    const int blob = table.columnIndex(u"fldFile"_qs);
    std::vector<BlobRow> rows;
    while (table.next()) {
        // The size column is null in these tables, so the length can only come from the blob
        // column itself.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(table.value(sizefile)));
        BlobRow row{std::get<qint64>(table.value(id)), std::get<qint64>(table.value(record)), {}};
        table.readLongBinary(blob, [&](QByteArrayView piece) { row.bytes.append(piece); });
        // For a long binary column value() gives the length in bytes, not the contents; the joined
        // pieces must add up to it.
        EXPECT_EQ(std::get<qint64>(table.value(blob)), row.bytes.size());
        rows.push_back(row);
    }
    return rows;
}

// Width and height of the picture from the header of the layers stream inside a picture blob.
std::pair<int, int> pictureSize(const QByteArray& blob) {
    // The marker fills bytes 4 to 16. Width is the little-endian number in bytes 29 to 32 and
    // height the one in bytes 33 to 36, so the blob needs at least 37 bytes. Neither offset is a
    // multiple of four, which qFromLittleEndian allows.
    EXPECT_EQ(blob.mid(4, 13), "IMAGEENLAYERS");
    return {qFromLittleEndian<qint32>(blob.constData() + 29),
            qFromLittleEndian<qint32>(blob.constData() + 33)};
}

class JetFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

}  // namespace

TEST_F(JetFileTest, RecognisesJetFilesByContentNotName) {
    const QString renamed = dir.filePath(u"archive.txt"_qs);
    QFile::copy(fixturePath(u"archive-jet4.mdb"_qs), renamed);
    EXPECT_TRUE(isJetFile(renamed));

    // Near misses: no bytes at all, another format padded to 16 + 4080 = 4096 bytes, the Jet
    // signature with nothing after it, and its words at the wrong offset. The explicit lengths
    // matter because the literals hold zero bytes, at which a plain conversion would stop.
    const std::map<QString, QByteArray> notJet = {
        {u"empty.mdb"_qs, {}},
        {u"sqlite.mdb"_qs, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')},
        {u"short.mdb"_qs, QByteArray("\x00\x01\x00\x00Standard Jet", 16)},
        {u"text.mdb"_qs, "Standard Jet DB, but as text\n"},
    };
    for (const auto& [name, bytes] : notJet) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes out the buffered bytes, which the reader would otherwise not find when it
        // opens the file by name.
        file.close();
        EXPECT_FALSE(isJetFile(file.fileName())) << name.toStdString();
        // The constructor has to agree with isJetFile: what is not recognised is refused with
        // JetError.
        EXPECT_THROW(JetFile{file.fileName()}, JetError) << name.toStdString();
    }
    EXPECT_FALSE(isJetFile(dir.filePath(u"missing.mdb"_qs)));
    EXPECT_THROW(JetFile{dir.filePath(u"missing.mdb"_qs)}, JetError);
}

TEST_F(JetFileTest, OpensAFileProtectedByADatabasePasswordWithoutIt) {
    // No password is passed anywhere; the rows must be readable all the same.
    const JetFile file(copyFixture(dir, u"access2003-with-password.mdb"_qs));
    JetTable table = file.table(u"Table1"_qs);
    QStringList data;
    while (table.next())
        data.append(std::get<QString>(table.value(table.columnIndex(u"Data"_qs))));
    EXPECT_EQ(data, (QStringList{u"One"_qs, u"Two"_qs, u"Three"_qs}));
}

TEST_F(JetFileTest, ReadsCustomersWithTheirIdsAndTextsVerbatim) {
    const JetFile file(copyFixture(dir, u"archive-jet4.mdb"_qs));
    const QStringList names = file.tableNames();
    // Compared as sets, so the order of the names is left open, but any additional table in the
    // list would fail the test.
    EXPECT_EQ(
        QSet<QString>(names.begin(), names.end()),
        (QSet<QString>{u"Customer"_qs, u"Image_info"_qs, u"account"_qs, u"1399"_qs, u"1400"_qs, u"1401"_qs}));

    // The table is listed as "Customer" and asked for as "customer", so this also checks that the
    // lookup ignores letter case.
    JetTable customers = file.table(u"customer"_qs);
    EXPECT_EQ(customers.columnNames(), (QStringList{u"id"_qs, u"name"_qs, u"family"_qs, u"nf"_qs, u"phone"_qs,
                                                    u"mobail"_qs, u"melicode"_qs}));
    // Indexed by id and then by column, so byId[5][4] is the phone of customer 5. The order is
    // kept in its own vector because the map sorts its keys and would hide rows given out of
    // order.
    std::map<qint64, std::vector<JetValue>> byId;
    std::vector<qint64> order;
    while (customers.next()) {
        const qint64 id = std::get<qint64>(customers.value(0));
        order.push_back(id);
        for (int column = 0; column < 7; ++column)
            byId[id].push_back(customers.value(column));
    }
    EXPECT_EQ(order, (std::vector<qint64>{1, 2, 4, 5, 6, 7}));

    // Arabic Yeh and Kaf as the old keyboard typed them; blanks around customer 5's names kept.
    EXPECT_EQ(byId[1][1], JetValue(u"\u0639\u0644\u064A"_qs));
    EXPECT_EQ(byId[1][2], JetValue(u"\u0643\u0631\u064A\u0645\u064A"_qs));
    EXPECT_EQ(byId[5][1], JetValue(u" \u0632\u0647\u0631\u0627 "_qs));
    EXPECT_EQ(byId[5][2], JetValue(u" \u0646\u064A\u0643\u0648 "_qs));
    EXPECT_EQ(byId[5][4], JetValue(u"12.5%'"_qs));
    EXPECT_EQ(byId[6][3], JetValue(u"John Smith"_qs));
    // An empty text and a null stay apart.
    EXPECT_EQ(byId[4][4], JetValue(u""_qs));
    // A default JetValue is the null, and it must differ from the empty text just above.
    EXPECT_EQ(byId[2][6], JetValue());
}

TEST_F(JetFileTest, GivesRowsInKeyOrderWhateverTheirPlaceInTheFile) {
    // Swap the keys of customers 1 and 2, which sit side by side on one page: row 7 columns, then id.
    const QString path = copyFixture(dir, u"archive-jet4.mdb"_qs);
    QByteArray bytes = fileBytes(path);
    // The pattern is the column count 7 in two bytes followed by the four bytes of the id, lowest
    // first. The search starts at page 30, byte 122880, so matches in earlier pages are passed
    // over.
    const qsizetype first = bytes.indexOf(QByteArray("\x07\x00\x01\x00\x00\x00", 6), 4096 * 30);
    const qsizetype second = bytes.indexOf(QByteArray("\x07\x00\x02\x00\x00\x00", 6), 4096 * 30);
    // indexOf gives -1 when nothing is found, and equal quotients mean that both rows lie on the
    // same page. Without this the swap could write outside the array or change unrelated bytes.
    ASSERT_TRUE(first > 0 && second > 0 && first / 4096 == second / 4096);
    // Offset 2 is the lowest byte of the id. The other three are zero in both rows, so swapping
    // this one byte swaps the keys 1 and 2.
    std::swap(bytes[first + 2], bytes[second + 2]);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    JetTable customers = JetFile(path).table(u"Customer"_qs);  // the table keeps the file open
    std::vector<qint64> ids;
    QStringList names;
    while (customers.next()) {
        ids.push_back(std::get<qint64>(customers.value(0)));
        names.append(std::get<QString>(customers.value(1)));
    }
    EXPECT_EQ(ids, (std::vector<qint64>{1, 2, 4, 5, 6, 7}));
    // The ids alone would look the same without the swap. The names prove it: the row that was
    // customer 2 now has key 1 and comes first, and the former customer 1 comes second.
    EXPECT_EQ(names.mid(0, 2), (QStringList{u"\u0645\u0631\u064A\u0645"_qs, u"\u0639\u0644\u064A"_qs}));
}

TEST_F(JetFileTest, ReadsPictureRecordsAndTheirBlobRowsInKeyOrder) {
    const JetFile file(copyFixture(dir, u"archive-jet4.mdb"_qs));
    JetTable records = file.table(u"Image_Info"_qs);
    QStringList tableNames;
    std::vector<qint64> ids;
    while (records.next()) {
        ids.push_back(std::get<qint64>(records.value(records.columnIndex(u"id"_qs))));
        tableNames.append(std::get<QString>(records.value(records.columnIndex(u"TableName"_qs))));
    }
    EXPECT_EQ(ids, (std::vector<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The third name ends in a blank, which the reader has to keep.
    EXPECT_EQ(tableNames, (QStringList{u"1399"_qs, u"1400"_qs, u"1400 "_qs, u"1400"_qs, u"1400"_qs,
                                       u"1400"_qs, u"1400"_qs, u"1400"_qs}));

    const std::vector<BlobRow> year1399 = blobRows(file, u"1399"_qs);
    // Stops the test here on a wrong count, since the next lines use element 0.
    ASSERT_EQ(year1399.size(), 1u);
    EXPECT_EQ(year1399[0].record, 1);
    EXPECT_EQ(pictureSize(year1399[0].bytes), std::make_pair(64, 48));

    const std::vector<BlobRow> year1400 = blobRows(file, u"1400"_qs);
    std::vector<qint64> rowIds, records1400;
    for (const BlobRow& row : year1400) {
        rowIds.push_back(row.id);
        records1400.push_back(row.record);
    }
    // The row ids rise while the record numbers below do not (6 is followed by 4), so the order
    // comes from the row's own key and not from the record.
    EXPECT_TRUE(std::is_sorted(rowIds.begin(), rowIds.end()));
    // Record 2 was modified in 1401 but its blob stays in 1400; record 4 has two rows; 5 has none.
    EXPECT_EQ(records1400, (std::vector<qint64>{2, 3, 4, 6, 4, 7, 8}));
    // at() throws for a record that is not listed. Records 4 and 7 are handled apart in the loop,
    // so any other record added to the fixture needs an entry here.
    const std::map<qint64, std::pair<int, int>> sizes = {
        {2, {32, 24}}, {3, {40, 30}}, {6, {20, 10}}, {8, {1, 5}}};
    for (const BlobRow& row : year1400) {
        if (row.record == 4) {
            EXPECT_EQ(pictureSize(row.bytes), std::make_pair(16, 16));
        } else if (row.record != 7) {
            EXPECT_EQ(pictureSize(row.bytes), sizes.at(row.record)) << row.record;
        }
    }
    // Record 7 holds a plain JPEG file, kept as it is.
    const auto jpegRow =
        std::find_if(year1400.begin(), year1400.end(), [](const BlobRow& row) { return row.record == 7; });
    // Must stop the test when the row is absent, because the end iterator cannot be dereferenced.
    ASSERT_NE(jpegRow, year1400.end());
    const QByteArray& jpeg = jpegRow->bytes;
    // FF D8 FF opens a JPEG file and FF D9 closes it, so both ends of the blob are seen to be in
    // place.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF") && jpeg.endsWith("\xFF\xD9"));

    // A table without rows gives an empty result, not an error.
    EXPECT_TRUE(blobRows(file, u"1401"_qs).empty());
}

TEST_F(JetFileTest, StoredLoginPasswordIsTheScrambledOne) {
    const JetFile file(copyFixture(dir, u"archive-jet4.mdb"_qs));
    JetTable account = file.table(u"ACCOUNT"_qs);
    ASSERT_TRUE(account.next());
    const QString stored = std::get<QString>(account.value(0));
    // The stored text is the password with every character shifted by 21. It is accepted with that
    // offset named, and also with no offset and blanks around the typed text, but not with one
    // letter in another case.
    EXPECT_TRUE(legacyPasswordAccepted(stored, u"sara1400"_qs, 21));
    EXPECT_TRUE(legacyPasswordAccepted(stored, u" sara1400 "_qs, std::nullopt));
    EXPECT_FALSE(legacyPasswordAccepted(stored, u"Sara1400"_qs, std::nullopt));
    EXPECT_FALSE(account.next());
}

TEST_F(JetFileTest, StreamsEveryLargeBlobInSmallPiecesWithItsManifestDigest) {
    const JetFile file(copyFixture(dir, u"archive-jet4-large-blobs.mdb"_qs));
    // Maps a record number to the size and the SHA-256 of its blob, in the order of the three
    // fields on a manifest line.
    std::map<qint64, std::pair<qint64, QByteArray>> manifest;
    for (const QByteArray& line :
         fileBytes(fixturePath(u"archive-jet4-large-blobs.manifest"_qs)).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Skips remarks and the empty piece that split leaves after a final line break.
        if (!line.startsWith('#') && fields.size() == 3)
            manifest[fields[0].toLongLong()] = {fields[1].toLongLong(), fields[2]};
    }
    ASSERT_EQ(manifest.size(), 9u);

    JetTable blobs = file.table(u"1400"_qs);
    const int record = blobs.columnIndex(u"radif_info"_qs);
    const int blob = blobs.columnIndex(u"fldfile"_qs);
    size_t seen = 0;
    while (blobs.next()) {
        // Throws, and so fails the test, when the table holds a record the manifest does not list.
        const auto& [size, digest] = manifest.at(std::get<qint64>(blobs.value(record)));
        EXPECT_EQ(std::get<qint64>(blobs.value(blob)), size);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 total = 0;
        qsizetype largestPiece = 0;
        blobs.readLongBinary(blob, [&](QByteArrayView piece) {
            hash.addData(piece);
            total += piece.size();
            largestPiece = std::max(largestPiece, piece.size());
        });
        EXPECT_EQ(total, size);
        EXPECT_EQ(hash.result().toHex(), digest);
        // The limit on a piece shows that a large blob is streamed and not handed over in one
        // block, which the total and the digest alone would not reveal.
        EXPECT_LE(largestPiece, 16384);
        ++seen;
    }
    // Without this a reader that stopped early would pass, as each blob it did give would still
    // match.
    EXPECT_EQ(seen, manifest.size());
}

TEST_F(JetFileTest, ReadsAnAccessLongBinaryValueByteForByte) {
    const JetFile file(copyFixture(dir, u"access2000-ole.mdb"_qs));
    JetTable projects = file.table(u"MSP_PROJECTS"_qs);
    ASSERT_TRUE(projects.next());
    const int column = projects.columnIndex(u"RESERVED_BINARY_DATA"_qs);
    QByteArray bytes;
    projects.readLongBinary(column, [&](QByteArrayView piece) { bytes.append(piece); });
    EXPECT_EQ(bytes, fileBytes(fixturePath(u"access2000-ole.expected.bin"_qs)));
    // A memo column is not read, and asking for it says so instead of giving an empty value.
    EXPECT_THROW(projects.value(projects.columnIndex(u"PROJ_PROP_AUTHOR"_qs)), JetError);
    EXPECT_FALSE(projects.next());
}
