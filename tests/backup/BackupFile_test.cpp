/*
 * Tests the backup format and its failures at three levels: streams between devices, whole files
 * with Zip and Unzip, and the plain block copy to a drive. Compressed output is checked with
 * Python's inflater as well as with the program's own, so an error shared by both directions
 * cannot hide. FailDevice stands for a target that fills up and TempVolumes for the free room on a
 * volume. The common rule is that a routine either delivers the exact bytes or throws BackupError,
 * and the file versions then leave the target as it was.
 */
#include "backup/BackupFile.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "backup/BackupTestSupport.h"
#include "backup/VolumeRoom.h"
#include "support/TempVolumes.h"

using namespace morvalen;

namespace {

const ByteProgress ignoreProgress = [](qint64, qint64) {};
const WrittenBytes ignoreWritten = [](qint64) {};

class BackupFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        makeArchive(database, QStringLiteral("customer"));
        original = readAll(database);
    }

    // Compresses in memory, so tests can cut or alter the stream before it is read back.
    QByteArray compressed(const QByteArray& data) {
        QBuffer source;
        source.setData(data);
        source.open(QIODevice::ReadOnly);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        CompressStream(source, target, ignoreProgress);
        return target.data();
    }

    QTemporaryDir folder;
    QString database = folder.filePath(QStringLiteral("database.mdb"));
    QByteArray original;
    TempVolumes volumes;
};

TEST_F(BackupFileTest, ZipWritesOneZlibStreamThatAnyReaderTurnsBackIntoTheFile) {
    const QString backup = folder.filePath(QStringLiteral("Backup_Morvalen.Zip"));
    // The target already exists, so the backup must replace its content, not add to it.
    writeFile(backup, "an older backup that is longer than nothing");
    std::vector<std::pair<qint64, qint64>> reports;
    Zip(database, backup, [&](qint64 done, qint64 total) { reports.push_back({done, total}); });

    const QByteArray zipped = readAll(backup);
    EXPECT_EQ(zipped.left(2), QByteArray("\x78\x01"));
    EXPECT_EQ(pythonInflate(backup), original);
    ASSERT_FALSE(reports.empty());
    // The last report has to reach the total, or a progress bar would stop short of its end.
    EXPECT_EQ(reports.back(), std::make_pair(qint64(original.size()), qint64(original.size())));

    const QString restored = folder.filePath(QStringLiteral("restored.mdb"));
    Unzip(backup, restored, volumes, ignoreProgress);
    EXPECT_EQ(readAll(restored), original);
}

// A file of several megabytes is compressed in many pieces at once: still one zlib stream that any
// reader turns back into the file, and a target that fills up midway still fails the backup.
TEST_F(BackupFileTest, ALargeFileZipsToOneStreamAndBack) {
    QByteArray content;
    // Whole copies of the archive are added until there are at least 3158073 bytes.
    while (content.size() < 3 * 1024 * 1024 + 12345)
        content += original;
    const QString large = folder.filePath(QStringLiteral("large.mdb"));
    writeFile(large, content);
    const QString backup = folder.filePath(QStringLiteral("Backup_Morvalen.Zip"));
    std::vector<std::pair<qint64, qint64>> reports;
    Zip(large, backup, [&](qint64 done, qint64 total) { reports.push_back({done, total}); });

    const QByteArray zipped = readAll(backup);
    EXPECT_EQ(zipped.left(2), QByteArray("\x78\x01"));
    EXPECT_EQ(pythonInflate(backup), content);
    EXPECT_GT(reports.size(), 10U);
    EXPECT_EQ(reports.back(), std::make_pair(qint64(content.size()), qint64(content.size())));
    const QString restored = folder.filePath(QStringLiteral("restored.mdb"));
    Unzip(backup, restored, volumes, ignoreProgress);
    EXPECT_EQ(readAll(restored), content);

    // No room, half the room, and one byte too little. The last is noticed only if the very end of
    // the stream is checked as it is written.
    for (qint64 capacity : {qint64(0), zipped.size() / 2, qint64(zipped.size() - 1)}) {
        QBuffer source;
        source.setData(content);
        source.open(QIODevice::ReadOnly);
        FailDevice target(capacity);
        EXPECT_THROW(CompressStream(source, target, ignoreProgress), BackupError) << capacity;
    }
}

TEST_F(BackupFileTest, DecompressStreamWritesPiecesOfAtMost1024Bytes) {
    QBuffer source;
    source.setData(compressed(original));
    source.open(QIODevice::ReadOnly);
    // Has room for exactly the whole output, so it never fails here and only records the writes.
    FailDevice target(original.size());
    DecompressStream(source, target, ignoreProgress, ignoreWritten);
    EXPECT_EQ(target.written, original);
    // Equality also shows that full pieces are written, not just smaller ones.
    EXPECT_EQ(target.largestWrite, 1024);
}

// Decompresses data; whether it was accepted, and what came out.
std::pair<bool, QByteArray> decompressed(const QByteArray& data) {
    QBuffer source;
    source.setData(data);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    try {
        DecompressStream(source, target, ignoreProgress, ignoreWritten);
        return {true, target.data()};
    } catch (const BackupError&) {
        // What was written before the error is dropped. Other exceptions are not caught and fail
        // the test.
        return {false, {}};
    }
}

// A backup cut short anywhere or with anything after it is refused. One with a byte changed is refused
// too, unless the byte carried nothing (some bits of a deflate stream do not), and gives the data back.
TEST_F(BackupFileTest, NoDamagedStreamGivesWrongData) {
    // The schema page and a page of blob bytes: both kinds of compressed data.
    const QByteArray data = original.left(4096) + original.right(4096);
    // Kept to 8192 bytes of input because the loops below decompress the stream about twice for
    // each of its bytes.
    const QByteArray valid = compressed(data);
    ASSERT_EQ(decompressed(valid), std::make_pair(true, data));
    // Starts at length 0, so an empty file is refused as well.
    for (qsizetype length = 0; length < valid.size(); ++length)
        EXPECT_FALSE(decompressed(valid.left(length)).first) << "cut at " << length;
    // Neither a single zero byte nor a second complete stream may follow the end.
    EXPECT_FALSE(decompressed(valid + QByteArray(1, '\0')).first);
    EXPECT_FALSE(decompressed(valid + valid).first);

    int refused = 0;
    for (qsizetype at = 0; at < valid.size(); ++at) {
        QByteArray flipped = valid;
        // Flips all eight bits, so the byte is certain to differ.
        flipped[at] = char(flipped[at] ^ 0xff);
        const auto [accepted, output] = decompressed(flipped);
        if (accepted)
            EXPECT_EQ(output, data) << "flipped at " << at;
        else
            ++refused;
    }
    // For a stream of 1000 bytes more than 990 changes must be refused, so at most nine may go
    // unnoticed, and those gave the right data above.
    EXPECT_GT(refused, valid.size() * 99 / 100);
}

// A target that takes fewer bytes than it is given fails each routine, wherever it stops.
TEST_F(BackupFileTest, ATargetThatStopsTakingBytesIsAFailure) {
    const QByteArray zipped = compressed(original);
    RecordedProgress progress;
    // 4095 and 4097 fall on either side of a 4096-byte block, and the last value leaves
    // compression and copying one byte short.
    for (qint64 capacity : {qint64(0), qint64(1), qint64(4095), qint64(4097), qint64(zipped.size() - 1)}) {
        QBuffer plain;
        plain.setData(original);
        plain.open(QIODevice::ReadOnly);
        FailDevice compressTarget(capacity);
        EXPECT_THROW(CompressStream(plain, compressTarget, ignoreProgress), BackupError) << capacity;

        QBuffer packed;
        packed.setData(zipped);
        packed.open(QIODevice::ReadOnly);
        FailDevice decompressTarget(capacity);
        EXPECT_THROW(DecompressStream(packed, decompressTarget, ignoreProgress, ignoreWritten), BackupError)
            << capacity;

        // Decompression has moved the read position; without going back the copy would start there
        // and might have too few bytes left to overrun the target.
        packed.seek(0);
        FailDevice copyTarget(capacity);
        EXPECT_THROW(CopyBlocks(packed, copyTarget, progress), BackupError) << capacity;
    }
}

TEST_F(BackupFileTest, CopydatazipCopiesIn4096ByteBlocksAndMovesTheBarFrom10ToTheSize) {
    const QString source = folder.filePath(QStringLiteral("local.Zip"));
    const QString target = folder.filePath(QStringLiteral("drive.Zip"));
    // 12388 bytes: three full blocks and a rest of 100, so the bar moves to 4096, 8192, 12288 and
    // 12388.
    writeFile(source, original.left(3 * 4096 + 100));
    writeFile(target, "an older backup");
    RecordedProgress progress;
    Copydatazip(source, target, progress);

    EXPECT_EQ(readAll(target), original.left(3 * 4096 + 100));
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<qint64, qint64>>{{10, 3 * 4096 + 100}}));
    EXPECT_EQ(progress.positions, (std::vector<qint64>{4096, 2 * 4096, 3 * 4096, 3 * 4096 + 100}));
}

TEST_F(BackupFileTest, AFailedZipOrUnzipLeavesTheTargetAsItWas) {
    const QString target = folder.filePath(QStringLiteral("target"));
    writeFile(target, "what was there before");
    const QString damaged = folder.filePath(QStringLiteral("damaged.Zip"));
    // Takes the four checksum bytes and one before them, so the damage shows only at the end, when
    // nearly everything has been inflated.
    writeFile(damaged, compressed(original).chopped(5));

    EXPECT_THROW(Unzip(damaged, target, volumes, ignoreProgress), BackupError);
    EXPECT_THROW(Zip(folder.filePath(QStringLiteral("missing.mdb")), target, ignoreProgress), BackupError);
    EXPECT_EQ(readAll(target), QByteArray("what was there before"));
    // The archive, the target and the damaged backup; a fourth name would be a leftover of a
    // failed run.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
}

// A small backup that inflates far beyond the room on the target's volume stops while kRoomLeftFree is
// still free, before the first byte when there is not even that, and leaves no file behind.
TEST_F(BackupFileTest, AnUnzipStopsBeforeTheVolumeFillsAndLeavesNothing) {
    QTemporaryDir small;
    const QString bomb = folder.filePath(QStringLiteral("bomb.Zip"));
    // 256 MiB of output from less than 512 KiB, so the size of the backup says little about the
    // room it needs.
    writeBomb(bomb, 256 * 1024 * 1024);
    ASSERT_LT(QFileInfo(bomb).size(), 512 * 1024);
    // First 8 MiB more than must stay free, then one byte less than that.
    for (const qint64 spare : {qint64(8 * 1024 * 1024), qint64(-1)}) {
        // Only the reported free room is set, so no disk has to be filled for the test.
        volumes.setFreeBytes(small.path(), kRoomLeftFree + spare);
        try {
            Unzip(bomb, small.filePath(QStringLiteral("restored.mdb")), volumes, ignoreProgress);
            ADD_FAILURE() << "inflated with " << spare << " bytes to spare";
        } catch (const NotEnoughRoom& e) {
            // The message is the only place that tells how far the inflating got, so its wording
            // is part of what is tested.
            const QRegularExpressionMatch stopped =
                QRegularExpression(u"after (\\d+) bytes.*must stay free"_qs)
                    .match(QString::fromUtf8(e.what()));
            ASSERT_TRUE(stopped.hasMatch()) << e.what();
            // Allows the stop to come up to 1 MiB late: 9437184 bytes in the first case and
            // 1048576 in the second, where the negative spare counts as 0.
            EXPECT_LE(stopped.captured(1).toLongLong(), std::max<qint64>(spare, 0) + 1024 * 1024);
        }
        // Includes hidden names, so a partly written file under a hidden name would be found too.
        EXPECT_EQ(QDir(small.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                  QStringList())
            << spare;
    }
}

}  // namespace
