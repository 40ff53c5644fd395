/*
 * Checks reading a picture's stored bytes by archive name, year table and record ID, apart from
 * the connection that the window uses. The fixture opens a fresh archive, adds a customer and
 * files one picture under 1400, keeping its ID and the archive's name for the separate read.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "database/DatabaseError.h"
#include "database/FullPictureSource.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "support/Customers.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

class FullPictureSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dm.OpenDataBase({0, QString()}, folder.Path_DB());
        const auto customer =
            static_cast<qint32>(addCustomer(dm, QStringLiteral("علي"), QStringLiteral("رضايي"), {}, {}));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(qRgb(30, 90, 160));
        ID = addPicture(dm.ADOConnection1, {customer, QStringLiteral("1400/01/05"), QStringLiteral("1400"),
                                            QStringLiteral("کارت ملی"), PictureBlob::write(picture)});
        archive = dm.ADOConnection1.archiveName();
    }

    TempProgramFolder folder;
    TDM dm{TempProgramFolder::databasePassword()};
    qint32 ID = 0;
    QString archive;
};

}  // namespace

// The window's connection may be in the middle of a store: the blob read apart neither waits for it
// nor sees what it has not committed.
TEST_F(FullPictureSourceTest, ReadsTheCommittedBlobWhileTheWindowsConnectionWrites) {
    // Read through the window's own connection before the delete, as the reference for the
    // separate read.
    const QByteArray stored = ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID);
    ASSERT_FALSE(stored.isEmpty());
    Transaction storing(dm.ADOConnection1);
    // Within this connection the table is now empty, but the delete is not committed, so the
    // separate read must still return the reference bytes.
    dm.ADOConnection1.Execute(QStringLiteral("delete from \"1400\""));
    EXPECT_EQ(readRecordBlobApart(archive, QStringLiteral("1400"), ID), stored);
}

TEST_F(FullPictureSourceTest, ARecordWithoutABlobReadsEmptyAndATableThatIsNoYearIsRefused) {
    EXPECT_TRUE(readRecordBlobApart(archive, QStringLiteral("1400"), ID + 1).isEmpty());
    // Nothing was filed under 1399, 14x0 is not a number, and Image_info is a real table but not a
    // yearly one. Each must raise an error, unlike the unknown ID above, which just reads as
    // empty.
    for (const QString& table :
         {QStringLiteral("1399"), QStringLiteral("14x0"), QStringLiteral("Image_info")})
        EXPECT_THROW(readRecordBlobApart(archive, table, ID), DatabaseError) << table.toStdString();
}
