/*
 * Checks how pictures are stored, changed and deleted when their blobs lie in one table per year,
 * on either engine. A picture is spread over a row in Image_info, blob rows in the table its
 * TableName names, tied to it by radif_info, and at times a row in Picture_preview. The tests file
 * a picture, act on it through the functions under test and then look at the tables with plain SQL
 * over the same connection, so a change that reaches one part but not another shows.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "database/DatabaseError.h"
#include "database/RecycleBin.h"
#include "database/SqlDialect.h"
#include "database/Statement.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "support/EngineArchive.h"

using namespace morvalen;

namespace {

QByteArray blobOf(QColor colour) {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(colour);
    return PictureBlob::write(picture);
}

// Runs once on an archive file and once on a server archive.
class YearTablesTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<EngineArchive>(GetParam());
        dm.OpenDataBase(archive->location(), archive->folder().Path_DB());
        // The customers whose pictures the tests file.
        dm.ADOConnection1.Execute(
            QStringLiteral("insert into Customer(id, name) values(7, 'Sara'), (8, 'Omid')"));
    }

    Engine engine() const { return GetParam(); }

    // The first column of every row of a statement, as text; byte arrays in upper-case hex.
    QStringList column(const QString& sql) {
        Statement statement(dm.ADOConnection1, sql);
        QStringList values;
        while (statement.step()) {
            const QVariant value = statement.value(0);
            // A byte array turned straight into a string would be read as text and could lose
            // bytes, so x'0102' is given as 0102 instead.
            values << (value.typeId() == QMetaType::QByteArray
                           ? QString::fromLatin1(value.toByteArray().toHex().toUpper())
                           : value.toString());
        }
        return values;
    }
    QStringList columnsOf(const QString& table) {
        // The table name is bound as a parameter, so it is passed bare, as in 1401, while count()
        // needs a year in double quotes.
        Statement columns(dm.ADOConnection1, SqlDialect::columnsOf(engine()));
        columns.bind({{QStringLiteral("P1"), table}});
        QStringList names;
        while (columns.step())
            names << columns.value(0).toString();
        return names;
    }

    QStringList tables() { return column(SqlDialect::tables(engine())); }
    // A trigger that makes every insert, update or delete (event) of the table fail.
    void refuseWrites(const QString& table, const char* event) {
        // The event is part of the name, so that one table can carry several of these triggers at
        // once: insert gives refuse_insert.
        const QString name = QStringLiteral("refuse_") + QLatin1String(event);
        // A PostgreSQL trigger calls a function, so that is made first. It is the same for all
        // events, hence "or replace" for a second call on the same archive.
        if (engine() == Engine::Server) {
            dm.ADOConnection1.Execute(
                QStringLiteral("create or replace function refuse() returns trigger "
                               "language plpgsql as $$ begin raise exception 'refused'; "
                               "end $$"));
            dm.ADOConnection1.Execute(QStringLiteral("create trigger %1 before %2 on %3 for each row execute "
                                                     "function refuse()")
                                          .arg(name, QLatin1String(event), table));
            return;
        }
        // In SQLite, raise(abort) undoes the failing statement alone and leaves the transaction
        // open. What earlier statements of the same change wrote must therefore be rolled back by
        // the code under test.
        dm.ADOConnection1.Execute(
            QStringLiteral("create trigger %1 before %2 on %3 begin select raise(abort, 'refused'); end")
                .arg(name, QLatin1String(event), table));
    }
    // Every table with its columns.
    QStringList schema() {
        // One entry a table, such as 1399:ID,radif_info,sizefile,fldfile. Lists taken before and
        // after a call are equal only if no table or column was added, dropped or renamed.
        QStringList layout;
        for (const QString& table : tables())
            layout << table + QLatin1Char(':') + columnsOf(table).join(QLatin1Char(','));
        return layout;
    }
    // The name goes into the statement as it is, so a year must come with its quotes: a bare
    // number cannot name a table in SQL. blobRows() puts the quotes on itself.
    int count(const QString& table) {
        return column(QStringLiteral("select count(*) from ") + table).value(0).toInt();
    }
    // The blob rows of a record in a table, in row order.
    QStringList blobRows(const QString& table, qint32 ID) {
        return column(QStringLiteral("select fldfile from \"") + table +
                      QStringLiteral("\" where radif_info=") + QString::number(ID) +
                      QStringLiteral(" order by ID"));
    }
    // Gives the field as text, so customer 7 reads as the string 7. No record under the ID gives
    // an empty string, which is how the tests see that a record has gone.
    QString recordField(qint32 ID, const char* field) {
        return column(QStringLiteral("select ") + QLatin1String(field) +
                      QStringLiteral(" from Image_info where ID=") + QString::number(ID))
            .value(0);
    }

    // Files the blob for customer 7 and gives the new record's ID. With 1400 the date becomes
    // 1400/02/03 and the table 1400. No preview is passed.
    qint32 add(const QString& Sal, const QByteArray& blob) {
        return addPicture(dm.ADOConnection1,
                          {7, Sal + QStringLiteral("/02/03"), Sal, QStringLiteral("عکس"), blob});
    }

    // Members are destroyed in reverse order, so dm and its connection go before the archive
    // beneath them is taken away. The order of these two declarations must stay.
    std::unique_ptr<EngineArchive> archive;
    TDM dm{TempProgramFolder::databasePassword()};
    // Each blob carries a layer identifier of its own, so every picture is written once.
    const QByteArray red = blobOf(Qt::red);
    const QByteArray green = blobOf(Qt::green);
    const QByteArray blue = blobOf(Qt::blue);
    const QByteArray yellow = blobOf(Qt::yellow);
};

QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

}  // namespace

TEST_P(YearTablesTest, FirstPictureOfANewYearCreatesItsTable) {
    ASSERT_FALSE(tables().contains(QStringLiteral("1401")));
    const qint32 first = add(QStringLiteral("1401"), red);
    const qint32 second = add(QStringLiteral("1401"), blue);

    // PostgreSQL folds unquoted names to lower case and SQLite keeps their spelling, so the list
    // is lowered to fit one expected text. The order of the columns counts too.
    EXPECT_EQ(columnsOf(QStringLiteral("1401")).join(u',').toLower(),
              QStringLiteral("id,radif_info,sizefile,fldfile"));
    EXPECT_NE(first, second);
    EXPECT_EQ(recordField(first, "Radif_Customer"), QStringLiteral("7"));
    EXPECT_EQ(recordField(first, "DDate"), QStringLiteral("1401/02/03"));
    EXPECT_EQ(recordField(first, "TableName"), QStringLiteral("1401"));
    EXPECT_EQ(recordField(first, "Description"), QStringLiteral("عکس"));
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1401"), first), red);
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1401"), second), blue);
    EXPECT_EQ(column(QStringLiteral("select count(*) from \"1401\" where sizefile is null")).value(0),
              QStringLiteral("2"));
}

TEST_P(YearTablesTest, ChkDbLeavesAnExistingTableAsItIs) {
    if (engine() == Engine::Server)
        GTEST_SKIP() << "tables of older installations are in files";
    // A table of an older installation, laid out in its own way, with a row in it.
    dm.ADOConnection1.Execute(
        QStringLiteral("create table \"1399\"(ID integer primary key, radif_info, sizefile, fldfile)"));
    dm.ADOConnection1.Execute(QStringLiteral("insert into \"1399\"(radif_info, fldfile) values(5, x'0102')"));
    add(QStringLiteral("1400"), red);
    const QStringList before = schema();

    // The third name is 1400 with blanks around it. It must be taken for the table that exists and
    // not lead to another one.
    for (const char* name : {"1399", "1400", " 1400\t"})
        EXPECT_NO_THROW(chk_db(dm.ADOConnection1, QString::fromUtf8(name))) << name;
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(blobRows(QStringLiteral("1399"), 5), QStringList{"0102"});
}

TEST_P(YearTablesTest, ARecordModifiedInALaterYearKeepsItsBlobInItsOwnTable) {
    const qint32 ID = add(QStringLiteral("1400"), red);
    // The date moves from 1400 to 1402 while the table passed stays 1400, so the year in the date
    // must not decide where the blob goes.
    modifyPicture(dm.ADOConnection1, {ID, 7, QStringLiteral("1400"), QStringLiteral("1402/01/01"),
                                      QStringLiteral("تازه"), green});

    EXPECT_EQ(recordField(ID, "DDate"), QStringLiteral("1402/01/01"));
    EXPECT_EQ(recordField(ID, "Description"), QStringLiteral("تازه"));
    EXPECT_EQ(recordField(ID, "TableName"), QStringLiteral("1400"));
    EXPECT_FALSE(tables().contains(QStringLiteral("1402")));
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID), green);
    EXPECT_EQ(ReplacePictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID, blue), 1);
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID), blue);

    DeletePicture(dm.ADOConnection1, ID, 7, QStringLiteral("1400"));
    EXPECT_EQ(count(QStringLiteral("Image_info")), 0);
    EXPECT_EQ(count(QStringLiteral("\"1400\"")), 0);
}

TEST_P(YearTablesTest, TwoBlobRowsOfOneRecordReadLowestAndChangeTogether) {
    const qint32 ID = add(QStringLiteral("1400"), red);
    const qint32 other = add(QStringLiteral("1400"), yellow);
    // A second blob row is put under the same record after the first, so red has the lower ID of
    // the two and is the one read.
    InsertPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID, blue);
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID), red);

    EXPECT_EQ(ReplacePictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID, green), 2);
    EXPECT_EQ(blobRows(QStringLiteral("1400"), ID), QStringList(2, hex(green)));

    DeletePicture(dm.ADOConnection1, ID, 7, QStringLiteral("1400"));
    EXPECT_TRUE(blobRows(QStringLiteral("1400"), ID).isEmpty());
    EXPECT_TRUE(recordField(ID, "ID").isEmpty());
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), other), yellow);
}

TEST_P(YearTablesTest, ARecordWithoutABlobRowReadsEmptyAndModifyingGivesItOne) {
    const qint32 ID = add(QStringLiteral("1400"), red);
    dm.ADOConnection1.Execute(QStringLiteral("delete from \"1400\""));
    EXPECT_TRUE(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID).isEmpty());
    // Replacing only updates rows that are there. With none it changes 0 rows and adds none, so
    // the next read is still empty; modifyPicture below does put in the missing row.
    EXPECT_EQ(ReplacePictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID, blue), 0);
    EXPECT_TRUE(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID).isEmpty());

    modifyPicture(dm.ADOConnection1,
                  {ID, 7, QStringLiteral("1400"), QStringLiteral("1400/09/09"), QStringLiteral("x"), blue});
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID), blue);
    EXPECT_TRUE(blobRows(QStringLiteral("1400"), ID + 1).isEmpty());
}

// A window holds a record by its ID and its customer: a record gone, or another customer's under that
// ID, is left alone and reported as gone.
TEST_P(YearTablesTest, ARecordIsChangedAndDeletedOnlyByItsIdAndItsCustomer) {
    const qint32 ID = add(QStringLiteral("1400"), red);
    // The first pair is the right record under the wrong customer, the second an ID that no record
    // has under the right customer. Either mismatch must be enough for a refusal.
    for (const auto& [id, customer] : {std::pair{ID, 8}, std::pair{ID + 1, 7}}) {
        EXPECT_THROW(
            modifyPicture(dm.ADOConnection1, {id, customer, QStringLiteral("1400"),
                                              QStringLiteral("1401/01/01"), QStringLiteral("x"), blue}),
            RecordGone)
            << id << ' ' << customer;
        EXPECT_THROW(DeletePicture(dm.ADOConnection1, id, customer, QStringLiteral("1400")), RecordGone)
            << id << ' ' << customer;
    }
    EXPECT_EQ(recordField(ID, "DDate"), QStringLiteral("1400/02/03"));
    EXPECT_EQ(blobRows(QStringLiteral("1400"), ID), QStringList{hex(red)});
    // modifyPicture adds a missing blob row, so a change to a record that is not there could leave
    // a blob without a record. None may appear.
    EXPECT_TRUE(blobRows(QStringLiteral("1400"), ID + 1).isEmpty());
}

// A failure between the two parts of a change leaves the archive as it was.
TEST_P(YearTablesTest, AFailureInTheMiddleLeavesNeitherPartBehind) {
    const qint32 kept = add(QStringLiteral("1400"), red);
    const auto refuse = [this](const char* event) { refuseWrites(QStringLiteral("\"1400\""), event); };
    // The trigger sits on the year table alone, so the row in Image_info can still be written and
    // the failure comes at the blob. It stays in force through the next two steps.
    refuse("insert");
    EXPECT_THROW(add(QStringLiteral("1400"), red), DatabaseError);
    EXPECT_EQ(count(QStringLiteral("Image_info")), 1);

    refuse("update");
    // The new date and text belong to Image_info, which has no trigger. The old ones must still be
    // there afterwards because the blob could not follow.
    EXPECT_THROW(modifyPicture(dm.ADOConnection1, {kept, 7, QStringLiteral("1400"),
                                                   QStringLiteral("1401/01/01"), QStringLiteral("x"), blue}),
                 DatabaseError);
    EXPECT_EQ(recordField(kept, "DDate"), QStringLiteral("1400/02/03"));
    EXPECT_EQ(recordField(kept, "Description"), QStringLiteral("عکس"));

    refuse("delete");
    EXPECT_THROW(DeletePicture(dm.ADOConnection1, kept, 7, QStringLiteral("1400")), DatabaseError);
    EXPECT_EQ(recordField(kept, "ID"), QString::number(kept));
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), kept), red);

    // SQLite may end the whole transaction itself; the change is undone all the same.
    if (engine() == Engine::Server)
        return;
    // The older insert trigger would otherwise refuse the insert as well, and it would be open
    // which of the two had acted.
    dm.ADOConnection1.Execute(QStringLiteral("drop trigger refuse_insert"));
    // raise(rollback) closes the transaction inside SQLite, so a rollback sent afterwards finds
    // none open. The insert into 1401, which has no trigger, then shows that the connection still
    // works.
    dm.ADOConnection1.Execute(QStringLiteral(
        "create trigger refuse_all before insert on \"1400\" begin select raise(rollback, 'refused'); end"));
    EXPECT_THROW(add(QStringLiteral("1400"), red), DatabaseError);
    EXPECT_EQ(count(QStringLiteral("Image_info")), 1);
    EXPECT_NO_THROW(add(QStringLiteral("1401"), red));
}

TEST_P(YearTablesTest, ATableNameWithBlanksAroundItIsTheYear) {
    const qint32 ID = add(QStringLiteral("1400"), red);
    dm.ADOConnection1.Execute(QStringLiteral("update Image_info set TableName='1400 '"));
    const QString stored = recordField(ID, "TableName");
    // If the blank were lost on the way in, the calls below would test the plain name and prove
    // nothing.
    ASSERT_EQ(stored, QStringLiteral("1400 "));

    chk_db(dm.ADOConnection1, stored);
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, stored, ID), red);
    EXPECT_EQ(ReplacePictureBlob(dm.ADOConnection1, stored, ID, blue), 1);
    modifyPicture(dm.ADOConnection1,
                  {ID, 7, stored, QStringLiteral("1400/05/05"), QStringLiteral("x"), green});
    EXPECT_EQ(blobRows(QStringLiteral("1400"), ID), QStringList{hex(green)});
    DeletePicture(dm.ADOConnection1, ID, 7, stored);
    EXPECT_EQ(count(QStringLiteral("\"1400\"")), 0);
    EXPECT_EQ(count(QStringLiteral("Image_info")), 0);
}

// A stored name that is not a year never reaches a statement: nothing is created, read or changed.
TEST_P(YearTablesTest, ANameThatIsNotAYearIsRefusedBeforeAnythingRuns) {
    const qint32 ID = add(QStringLiteral("1400"), red);
    const QStringList before = schema();
    // Some names are a digit short or long, or carry a letter, a sign or an inner blank. Customer
    // is a table that exists, so looking a name up is not enough. The Persian digits count as
    // digits in Unicode, so the check must ask for ASCII ones.
    const char* const names[] = {
        "",      "140",  "14000", "14o0", "Customer", "1400\"; drop table Customer; --",
        "14 00", "۱۴۰۰", "+140",  "1400x"};
    for (const char* raw : names) {
        const QString name = QString::fromUtf8(raw);
        EXPECT_NO_THROW(chk_db(dm.ADOConnection1, name)) << raw;
        EXPECT_THROW(ReadPictureBlob(dm.ADOConnection1, name, ID), DatabaseError) << raw;
        EXPECT_THROW(InsertPictureBlob(dm.ADOConnection1, name, ID, blue), DatabaseError) << raw;
        EXPECT_THROW(ReplacePictureBlob(dm.ADOConnection1, name, ID, blue), DatabaseError) << raw;
        EXPECT_THROW(DeletePicture(dm.ADOConnection1, ID, 7, name), DatabaseError) << raw;
        EXPECT_THROW(
            addPicture(dm.ADOConnection1, {7, QStringLiteral("1400/01/01"), name, QStringLiteral("x"), blue}),
            DatabaseError)
            << raw;
        EXPECT_THROW(modifyPicture(dm.ADOConnection1,
                                   {ID, 7, name, QStringLiteral("1401/01/01"), QStringLiteral("x"), blue}),
                     DatabaseError)
            << raw;
    }
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(count(QStringLiteral("Image_info")), 1);
    EXPECT_EQ(recordField(ID, "DDate"), QStringLiteral("1400/02/03"));
    EXPECT_EQ(blobRows(QStringLiteral("1400"), ID), QStringList{hex(red)});
}

TEST_P(YearTablesTest, APreviewIsWrittenReplacedAndDeletedWithItsRecord) {
    // The two sizes hold the same numbers the other way round, so a mix-up of width and height
    // would show.
    const StoredPreview first{QByteArray("first"), QSize(4000, 3000)};
    const StoredPreview second{QByteArray("second"), QSize(3000, 4000)};
    const qint32 ID = addPicture(dm.ADOConnection1, {7, QStringLiteral("1400/02/03"), QStringLiteral("1400"),
                                                     QStringLiteral("عکس"), red, first});
    ASSERT_TRUE(ReadPreview(dm.ADOConnection1, ID));
    EXPECT_EQ(ReadPreview(dm.ADOConnection1, ID)->bytes, first.bytes);
    EXPECT_EQ(ReadPreview(dm.ADOConnection1, ID)->pictureSize, first.pictureSize);

    modifyPicture(dm.ADOConnection1, {ID, 7, QStringLiteral("1400"), QStringLiteral("1400/02/04"),
                                      QStringLiteral("x"), blue, second});
    EXPECT_EQ(ReadPreview(dm.ADOConnection1, ID)->bytes, second.bytes);
    EXPECT_EQ(ReadPreview(dm.ADOConnection1, ID)->pictureSize, second.pictureSize);
    // A new blob without a preview leaves none behind that would show the old picture.
    modifyPicture(dm.ADOConnection1,
                  {ID, 7, QStringLiteral("1400"), QStringLiteral("1400/02/04"), QStringLiteral("x"), green});
    EXPECT_FALSE(ReadPreview(dm.ADOConnection1, ID));

    StorePreview(dm.ADOConnection1, ID, first);
    EXPECT_EQ(ReadPreview(dm.ADOConnection1, ID)->bytes, first.bytes);
    DeletePicture(dm.ADOConnection1, ID, 7, QStringLiteral("1400"));
    EXPECT_EQ(count(QStringLiteral("Picture_preview")), 0);
    // A record deleted meanwhile gets no orphan preview.
    StorePreview(dm.ADOConnection1, ID, first);
    EXPECT_EQ(count(QStringLiteral("Picture_preview")), 0);
}

TEST_P(YearTablesTest, AFailedPreviewWriteLeavesNoRecordAndNoBlob) {
    const StoredPreview preview{QByteArray("preview"), QSize(3, 2)};
    const qint32 kept = addPicture(
        dm.ADOConnection1,
        {7, QStringLiteral("1400/02/03"), QStringLiteral("1400"), QStringLiteral("عکس"), red, preview});
    // Only inserts are refused, so the failure of modifyPicture shows that it too brings in the
    // new preview by an insert. The tables of the record and the blob still take writes in both
    // calls.
    refuseWrites(QStringLiteral("Picture_preview"), "insert");
    EXPECT_THROW(addPicture(dm.ADOConnection1, {7, QStringLiteral("1400/02/03"), QStringLiteral("1400"),
                                                QStringLiteral("عکس"), blue, preview}),
                 DatabaseError);
    EXPECT_EQ(count(QStringLiteral("Image_info")), 1);
    EXPECT_EQ(count(QStringLiteral("\"1400\"")), 1);
    EXPECT_THROW(
        modifyPicture(dm.ADOConnection1, {kept, 7, QStringLiteral("1400"), QStringLiteral("1401/01/01"),
                                          QStringLiteral("x"), blue, preview}),
        DatabaseError);
    // The old preview must survive along with the old blob, or the record would show a preview of
    // another picture or none.
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), kept), red);
    EXPECT_EQ(ReadPreview(dm.ADOConnection1, kept)->bytes, preview.bytes);
}

INSTANTIATE_FOR_BOTH_ENGINES(YearTablesTest);
