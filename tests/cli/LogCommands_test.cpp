/*
 * These tests check the archive's action log through the tool: commands are run, the log command
 * prints the lines, and the tab-separated fields are compared. Each test starts from an archive
 * that fillArchive leaves with two "add" lines, so expected lists begin with those. The last test
 * compares the log with the tables themselves, to show that a picture and its line are stored
 * together or not at all.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include "database/Workstation.h"
#include "support/ArchiveContent.h"
#include "support/Cli.h"
#include "support/EngineArchive.h"

using namespace morvalen;

namespace {

class LogCommandsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<EngineArchive>(GetParam());
        fillArchive(archive->name(), QStringLiteral("shop"));
    }

    QString path(const QString& name) const { return archive->folder().path() + u'/' + name; }

    // The printed lines' fields.
    QList<QStringList> printedLog(const QStringList& options = {}) const {
        const CliRun run = cli(QStringList{u"log"_qs, archive->name()} + options);
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        QList<QStringList> lines;
        // Dropping empty parts removes the one after the final newline, which would otherwise
        // count as a line.
        for (const QString& line : run.output.split(u'\n', Qt::SkipEmptyParts))
            lines << line.split(u'\t');
        return lines;
    }

    QStringList actions(const QStringList& options = {}) const {
        QStringList words;
        for (const QStringList& fields : printedLog(options))
            words << fields.value(3);
        return words;
    }

    std::unique_ptr<EngineArchive> archive;
};

}  // namespace

// The backup's line is not in the backup; the restore's is in the restored archive, after the lines the
// backup came back with.
TEST_P(LogCommandsTest, BackupAndRestoreWriteTheirLinesAndTheLogPrintsThemInOrder) {
    ASSERT_EQ(cli({u"backup"_qs, archive->name(), path("b.Zip")}).status, 0);
    ASSERT_EQ(cli({u"move-picture"_qs, archive->name(), u"1"_qs, u"3"_qs}).status, 0);
    EXPECT_EQ(actions(), (QStringList{u"add"_qs, u"add"_qs, u"backup"_qs, u"move"_qs}));

    const QList<QStringList> lines = printedLog();
    const QString workstation = workstationName();
    // The time cannot be known beforehand, so it is taken from the line itself and its format is
    // checked separately below. The workstation name is split at its last @: "a@b@desk" would give
    // "a@b" and "desk".
    EXPECT_EQ(lines.last(),
              (QStringList{lines.last().value(0), workstation.section(u'@', 0, -2),
                           workstation.section(u'@', -1), u"move"_qs, u"3"_qs, u"1"_qs, u"1"_qs}));
    EXPECT_TRUE(QDateTime::fromString(lines.last().value(0), u"yyyy-MM-dd HH:mm:ss"_qs).isValid());

    const CliRun restore = cli({u"restore"_qs, path("b.Zip"), archive->name()});
    ASSERT_EQ(restore.status, 0) << restore.errors.toStdString();
    // The move made after the backup is gone from the log as well, because the restore brings back
    // the log together with the rest of the archive.
    EXPECT_EQ(actions(), (QStringList{u"add"_qs, u"add"_qs, u"restore-from-backup"_qs}));
}

TEST_P(LogCommandsTest, SinceADayPrintsTheLinesFromThatDayOnAndAWrongDayIsWrongUse) {
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_qs);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(u"yyyy-MM-dd"_qs);
    EXPECT_EQ(actions({u"--since"_qs, today}).size(), 2);
    EXPECT_TRUE(actions({u"--since"_qs, tomorrow}).isEmpty());

    // In turn: the option without its day, a day not written as yyyy-MM-dd, and an option that log
    // does not know.
    for (const QStringList& options :
         {QStringList{u"--since"_qs}, QStringList{u"--since"_qs, u"1403/01/01"_qs},
          QStringList{u"--from"_qs, today}}) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        EXPECT_EQ(cli(QStringList{u"log"_qs, archive->name()} + options).status, 2);
    }
}

// Killed at any moment while it files a picture, the tool leaves either the picture with its line or
// neither.
TEST_P(LogCommandsTest, AToolKilledWhileFilingLeavesNoPictureWithoutItsLine) {
    // Random pixels hardly compress, so the PNG stays at several megabytes and filing it takes
    // long enough for a kill to land in the middle. Seeding by row number makes the same picture
    // on each run.
    QImage picture(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        QRandomGenerator(y).fillRange(reinterpret_cast<quint32*>(picture.scanLine(y)), picture.width());
    ASSERT_TRUE(picture.save(path("big.png")));
    // The fixed seed repeats the same waits, from 50 to 1499 ms, so the kills are spread over
    // start-up, filing and the time after.
    QRandomGenerator delays(7);
    for (int attempt = 0; attempt < 8; ++attempt) {
        QProcess tool;
        tool.start(builtTool(), {u"add-picture"_qs, archive->name(), u"1"_qs, path("big.png"), u"d"_qs});
        ASSERT_TRUE(tool.waitForStarted());
        QThread::msleep(delays.bounded(50, 1500));
        tool.kill();
        // The process must be gone before the next attempt starts and before the archive is read.
        tool.waitForFinished();
    }

    const std::map<QString, Rows> content = contentOf(archive->name());
    qsizetype pictureLines = 0;
    for (const QStringList& line : printedLog())
        pictureLines += line.value(3) == u"add" && line.value(5) != u"-";
    EXPECT_EQ(pictureLines, static_cast<qsizetype>(content.at(u"Image_info"_qs).size()));
}

INSTANTIATE_FOR_BOTH_ENGINES(LogCommandsTest);
