#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <vector>

#include "database/DatabaseError.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureDecoding.h"

using namespace morvalen;

namespace {

class PictureDecodingTest : public ::testing::Test {
protected:
    PictureDecodingTest() {
        QObject::connect(&decoding, &PictureDecoding::decoded,
                         [this](const FullPicture&, const std::optional<QImage>& pixels) {
                             delivered.push_back(pixels ? pixels->pixel(0, 0) : 0);
                         });
    }

    // A picture of one colour whose blob read is recorded under its name.
    FullPicture picture(const QString& name, QRgb colour) {
        return FullPicture([this, name, colour] {
            read << name;
            QImage pixels(4, 3, QImage::Format_RGB32);
            pixels.fill(colour);
            return PictureBlob::write(pixels);
        });
    }

    PictureDecoding decoding;
    QStringList read;
    std::vector<QRgb> delivered;
};

}  // namespace

// Stepping quickly through pictures: the decode under way ends, the picture asked for last follows,
// and those passed over meanwhile are never read.
TEST_F(PictureDecodingTest, APictureAskedForWhileAnotherDecodesReplacesTheOneWaiting) {
    decoding.decode(picture(QStringLiteral("first"), qRgb(1, 1, 1)));
    decoding.decode(picture(QStringLiteral("passed over"), qRgb(2, 2, 2)));
    decoding.decode(picture(QStringLiteral("last"), qRgb(3, 3, 3)));
    EXPECT_TRUE(decoding.isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !decoding.isBusy(); }, 60000));
    EXPECT_EQ(read, (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
    EXPECT_EQ(delivered, (std::vector<QRgb>{qRgb(1, 1, 1), qRgb(3, 3, 3)}));
}

TEST_F(PictureDecodingTest, ABlobThatCannotBeReadEndsItsDecodeWithNothing) {
    decoding.decode(FullPicture([]() -> QByteArray { throw DatabaseError("no such table"); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !decoding.isBusy(); }, 60000));
    decoding.decode(FullPicture([] { return QByteArray("not a blob"); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !decoding.isBusy(); }, 60000));
    EXPECT_EQ(delivered, (std::vector<QRgb>{0, 0}));
}

// The window's thread only paints: the blob of a photo, tens of megabytes, is read where it is decoded.
TEST_F(PictureDecodingTest, ReadsTheBlobOnAWorkerThread) {
    const QThread* readOn = nullptr;
    decoding.decode(FullPicture([&] {
        readOn = QThread::currentThread();
        return PictureBlob::write(QImage(4, 3, QImage::Format_RGB32));
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !decoding.isBusy(); }, 60000));
    EXPECT_NE(readOn, nullptr);
    EXPECT_NE(readOn, QThread::currentThread());
}
