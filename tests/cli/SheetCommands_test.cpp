/*
 * Runs the contact-sheet command through the cli helper against a SQLite archive to which SetUp
 * adds one customer with two pictures. One test checks the exit status, the printed line and the
 * text read back from the PDF. The other puts a file at the target path first and checks that
 * failing runs leave its bytes alone.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "pictures/PictureStore.h"
#include "session/StartUp.h"
#include "solar/SolarDate.h"
#include "support/ArchiveContent.h"
#include "support/Cli.h"
#include "support/EngineArchive.h"
#include "support/PdfPages.h"
#include "support/Pictures.h"

using namespace morvalen;

namespace {

class ContactSheetCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fillArchive(archive.name(), QStringLiteral("shop"));
        DatabaseConnection connection;
        openArchive(connection, archive.name());
        // The id is kept as text because it goes on the command line; the picture records below
        // turn it back into a number.
        customer = QString::number(addCustomer(connection, u"مريم"_qs, u"رضايي"_qs, {}, {}));
        // Both pictures are made from the same plain red image, so the captions are what tells
        // them apart on the sheet.
        for (const char* description : {"قبل از درمان", "بعد از درمان"}) {
            const QByteArray file = pictureFileOf(plainPicture(Qt::red));
            const StoredPicture stored = PictureStore::fromFileBytes(file, PictureStore::digestOf(file));
            addPicture(connection,
                       {customer.toInt(), u"1402/07/01"_qs, u"1402"_qs, QString::fromUtf8(description),
                        stored.blob, stored.preview, stored.digest});
        }
    }

    EngineArchive archive{Engine::Sqlite};
    QTemporaryDir dir;
    QString customer;
};

QString today() {
    Tsolardatetype now;
    shamsi_now(now);
    return dateText(now.year, now.month, now.day);
}

}  // namespace

TEST_F(ContactSheetCommandTest, WritesTheCustomersPicturesWithTheirCaptions) {
    const QString pdf = dir.filePath(u"sheet.pdf"_qs);

    const CliRun run = cli({u"contact-sheet"_qs, archive.name(), customer, pdf});

    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output,
              u"wrote 2 pictures of customer "_qs + customer + u" on 1 pages to "_qs + pdf + u'\n');
    EXPECT_EQ(pdfPageCount(pdf), 1);
    const QString text = pdfText(pdf);
    // The pictures are dated 1402/07/01, so today's date has to come from the sheet itself.
    for (const QString& expected :
         {u"مريم رضايي"_qs, today(), u"1402/07/01"_qs, u"قبل از درمان"_qs, u"بعد از درمان"_qs})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
}

// A failure leaves whatever was at the target as it was.
TEST_F(ContactSheetCommandTest, WrongUseAndAMissingCustomerWriteNothing) {
    const QString pdf = dir.filePath(u"kept.pdf"_qs);
    {
        // Leaving this block closes the file, so its bytes are written out before the tool runs.
        QFile kept(pdf);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("kept");
    }
    // Status 2 goes with arguments that cannot be used: no target, or a customer that is not a
    // number. Status 1 goes with a well-formed command whose customer or archive is not found.
    const struct {
        QStringList args;
        int status;
    } cases[] = {
        {{u"contact-sheet"_qs, archive.name(), customer}, 2},
        {{u"contact-sheet"_qs, archive.name(), u"three"_qs, pdf}, 2},
        {{u"contact-sheet"_qs, archive.name(), u"99"_qs, pdf}, 1},
        {{u"contact-sheet"_qs, dir.filePath(u"missing.mdb"_qs), customer, pdf}, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.args.join(u' ').toStdString());

        const CliRun run = cli(test.args);

        EXPECT_EQ(run.status, test.status);
        EXPECT_FALSE(run.errors.isEmpty());
        EXPECT_EQ(fileBytes(pdf), QByteArray("kept"));
    }
}
