/*
 * Tests the daily backup from the choice of which backups stay, through making one, to the runner
 * that starts it. The first tests work on dates and file names alone. The parameterised fixture
 * fills a real archive on each engine, and AutomaticBackup::runIfDue then has to claim the day in
 * that archive, write a verified backup into the folder and prune older ones. The time is passed
 * in as an argument, so days pass without waiting. Workstations share nothing but the archive,
 * which is why the claim and the activity lines are read back from there.
 */
#include "backup/AutomaticBackup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <future>
#include <set>

#include "backup/AutomaticBackupRunner.h"
#include "backup/BackupFile.h"
#include "database/ActivityLog.h"
#include "database/ArchiveFile.h"
#include "database/AutomaticBackupDays.h"
#include "database/StoringPictures.h"
#include "solar/SolarDate.h"
#include "support/ArchiveContent.h"
#include "support/EngineArchive.h"
#include "support/TempVolumes.h"

using namespace morvalen;

namespace {

const QDateTime kFirstMorning(QDate(2026, 1, 3), QTime(9, 0));

// The order is the one generationsIn gives, and the tests below expect it to be newest first.
QList<QDate> daysIn(const QString& folder) {
    QList<QDate> days;
    for (const BackupGeneration& generation : generationsIn(folder))
        days.append(generation.day);
    return days;
}

// One number per month across years: month 12 of 1404 gives 16860 and month 1 of 1405 gives 16861,
// so two days compare equal exactly when they share both year and month.
qint64 solarMonthOf(const QDate& day) {
    Tsolardatetype solar;
    shamsi_now(solar, day);
    return qint64{solar.year} * 12 + solar.month;
}

// Daily generations pruned after each day, as the program does: which days are left after 400 days.
TEST(BackupGenerations, FourHundredDaysKeepTheNewestDaysWeeksAndSolarMonths) {
    const QDate first(2025, 11, 13);
    QList<BackupGeneration> kept;
    for (int day = 0; day < 400; ++day) {
        // Prepending keeps the list newest first. The path is only the ISO date, unique for each
        // day, as nothing is read from disk here.
        kept.prepend({first.addDays(day), first.addDays(day).toString(Qt::ISODate)});
        for (const BackupGeneration& old : generationsToRemove(kept, GenerationCounts{}))
            kept.removeIf([&old](const BackupGeneration& g) { return g.path == old.path; });
    }
    // 399 days after 2025-11-13 is 2026-12-17.
    const QDate last = first.addDays(399);
    std::set<QDate> days;
    for (const BackupGeneration& generation : kept)
        days.insert(generation.day);

    // Covers 2026-12-11 to 2026-12-17, so the first Friday checked below is also one of the seven
    // days.
    for (int back = 0; back < 7; ++back)
        EXPECT_TRUE(days.count(last.addDays(-back))) << back;
    // The Friday that ends each of the three weeks before this one (2026-12-17 is a Thursday).
    for (const QDate friday : {QDate(2026, 12, 11), QDate(2026, 12, 4), QDate(2026, 11, 27)})
        EXPECT_TRUE(days.count(friday)) << friday.toString(Qt::ISODate).toStdString();
    // The last day of each of the eleven solar months before this one, and nothing older.
    std::set<qint64> months;
    for (const QDate& day : days) {
        months.insert(solarMonthOf(day));
        // Outside the current month only month ends may be left, and a day is a month end when the
        // next day has another month number. The current month is exempt because its daily and
        // weekly backups are still there.
        if (solarMonthOf(day) != solarMonthOf(last)) {
            EXPECT_NE(solarMonthOf(day), solarMonthOf(day.addDays(1)))
                << day.toString(Qt::ISODate).toStdString();
        }
    }
    // The 400 days touch fourteen solar months, so the two oldest must be gone by now.
    EXPECT_EQ(months.size(), 12u);
    // A ceiling, as one day can be kept by more than one rule: the days expected above come to 20,
    // namely seven days, two further Fridays and eleven month ends.
    EXPECT_LE(days.size(), 7u + 4u + 12u);
}

TEST(BackupGenerations, OnlyVerifiedNamesAreGenerations) {
    QTemporaryDir folder;
    for (const QString& name : {generationFileName(QDate(2026, 3, 1)), generationFileName(QDate(2026, 3, 2)),
                                QStringLiteral(".unverified-abc123"), QStringLiteral("Backup_Morvalen.Zip"),
                                QStringLiteral("Backup_Morvalen_2026-02-30.Zip")}) {
        // The files stay empty, so the name alone decides. 2026-02-30 has the right shape but is
        // no day of the calendar.
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(daysIn(folder.path()), (QList<QDate>{QDate(2026, 3, 2), QDate(2026, 3, 1)}));
}

// A real archive on either engine, backed up into a temporary folder.
class AutomaticBackupTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // Comes before the archive is created, because creating it needs the engine.
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<EngineArchive>(GetParam());
        fillArchive(archive->name(), QStringLiteral("shop"));
    }

    AutomaticBackupPlan plan(const QString& claimant = QStringLiteral("desk-1"),
                             GenerationCounts keep = {}) const {
        return {archive->name(), TempProgramFolder::databasePassword(), folder.path(), keep, claimant};
    }

    // Opens a connection of its own, so it counts the lines that the backup runs have committed to
    // the archive.
    long backupLines() const {
        DatabaseConnection connection;
        openArchive(connection, archive->name());
        const std::vector<ActivityLine> lines = readActivity(connection, {});
        return std::count_if(lines.begin(), lines.end(),
                             [](const ActivityLine& line) { return line.activity == Activity::Backup; });
    }

    std::unique_ptr<EngineArchive> archive;
    QTemporaryDir folder;
    TempVolumes volumes;
};

TEST_P(AutomaticBackupTest, OnceADayAVerifiedBackupThatRestoresTheArchive) {
    AutomaticBackup backup(plan(), volumes);

    EXPECT_EQ(backup.runIfDue(kFirstMorning), DailyBackup::Made);
    // An hour later on the same day is a normal outcome with its own value, not an error.
    EXPECT_EQ(backup.runIfDue(kFirstMorning.addSecs(3600)), DailyBackup::NotThisRun);

    ASSERT_EQ(daysIn(folder.path()), QList<QDate>{kFirstMorning.date()});
    const QString restored = QDir(folder.path()).filePath(QStringLiteral("restored.mdb"));
    Unzip(generationsIn(folder.path()).first().path, restored, volumes, [](qint64, qint64) {});
    EXPECT_NO_THROW(checkArchiveOfOurs(restored, TempProgramFolder::databasePassword(), [] {}));
    EXPECT_EQ(contentOf(restored).at(u"Customer"_qs), contentOf(archive->name()).at(u"Customer"_qs));
    // Hidden names are listed too, so an unverified file left behind would show up here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({generationFileName(kFirstMorning.date()), QStringLiteral("restored.mdb")}));
}

TEST_P(AutomaticBackupTest, OlderGenerationsGoOnlyOnceANewerOneIsVerified) {
    // With {2, 0, 0} only the two newest days stay, so three daily backups leave the third and the
    // second.
    AutomaticBackup backup(plan(QStringLiteral("desk-1"), {2, 0, 0}), volumes);
    for (int day = 0; day < 3; ++day)
        ASSERT_EQ(backup.runIfDue(kFirstMorning.addDays(day)), DailyBackup::Made);
    const QList<QDate> before = daysIn(folder.path());
    ASSERT_EQ(before, (QList<QDate>{kFirstMorning.date().addDays(2), kFirstMorning.date().addDays(1)}));

    // Stopped at its first block, as a full disk or a closed program would stop it.
    backup.cancel();
    // The cancel came before this call and still stops it, which is why the retry below uses a new
    // object.
    EXPECT_THROW(backup.runIfDue(kFirstMorning.addDays(3)), BackupError);
    EXPECT_EQ(daysIn(folder.path()), before);

    // The day was given back: the next try makes it.
    AutomaticBackup again(plan(QStringLiteral("desk-1"), {2, 0, 0}), volumes);
    EXPECT_EQ(again.runIfDue(kFirstMorning.addDays(3).addSecs(60)), DailyBackup::Made);
    EXPECT_EQ(daysIn(folder.path()),
              (QList<QDate>{kFirstMorning.date().addDays(3), kFirstMorning.date().addDays(2)}));
    DatabaseConnection connection;
    openArchive(connection, archive->name());
    EXPECT_EQ(lastBackupDay(connection)->day, kFirstMorning.date().addDays(3));
    // A line for each backup made, none for the one stopped.
    EXPECT_EQ(backupLines(), 4);
}

TEST_P(AutomaticBackupTest, TwoWorkstationsBackUpOnceADayBetweenThem) {
    QTemporaryDir otherFolder;
    AutomaticBackupPlan otherPlan = plan(QStringLiteral("desk-2"));
    // Separate folders leave the archive as the only place where the two can learn of each other's
    // backup.
    otherPlan.folder = otherFolder.path();
    AutomaticBackup first(plan(QStringLiteral("desk-1")), volumes);
    AutomaticBackup second(otherPlan, volumes);
    for (int day = 0; day < 4; ++day) {
        const QDateTime now = kFirstMorning.addDays(day);
        // The async policy forces a real thread; a deferred call would run inside get(), one after
        // the other, and there would be no race to test. Both results are fetched before now goes
        // out of scope.
        auto a = std::async(std::launch::async, [&] { return first.runIfDue(now); });
        auto b = std::async(std::launch::async, [&] { return second.runIfDue(now.addSecs(1)); });
        // Each comparison counts as 0 or 1, so the sum is 1 only if one workstation made the
        // backup and the other did not.
        const int made = (a.get() == DailyBackup::Made) + (b.get() == DailyBackup::Made);
        EXPECT_EQ(made, 1) << "day " << day;
    }
    EXPECT_EQ(daysIn(folder.path()).size() + daysIn(otherFolder.path()).size(), 4);
    EXPECT_EQ(backupLines(), 4);
}

TEST_P(AutomaticBackupTest, AClaimThatRanOutIsTakenOver) {
    DatabaseConnection connection;
    openArchive(connection, archive->name());
    const QDate day = kFirstMorning.date();
    // Stands for a workstation that claimed the day for 600 seconds and never finished: at 300
    // seconds the claim still holds, at 900 it has run out.
    ASSERT_TRUE(claimBackupDay(connection, day, u"died"_qs, kFirstMorning, kFirstMorning.addSecs(600)));

    AutomaticBackup backup(plan(), volumes);
    EXPECT_EQ(backup.runIfDue(kFirstMorning.addSecs(300)), DailyBackup::NotThisRun);
    EXPECT_EQ(backup.runIfDue(kFirstMorning.addSecs(900)), DailyBackup::Made);
    EXPECT_EQ(lastBackupDay(connection)->madeBy, u"desk-1"_qs);
}

TEST_P(AutomaticBackupTest, ABackupWaitsWhileAPictureIsStored) {
    AutomaticBackup backup(plan(), volumes);
    // Declared outside the block because the result is fetched after the hold has ended. The
    // future of std::async waits in its destructor, so destroying it while the hold lasts would
    // block for good.
    std::future<DailyBackup> made;
    {
        const StoringPictures::Hold storing;
        made = std::async(std::launch::async, [&] { return backup.runIfDue(kFirstMorning); });
        EXPECT_EQ(made.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    }
    EXPECT_EQ(made.get(), DailyBackup::Made);
}

// Runs the TEST_P cases above once for each engine; without it they would not run at all.
INSTANTIATE_FOR_BOTH_ENGINES(AutomaticBackupTest);

// The runner on a clock the test moves: one try a day, again past midnight, a failure told once.
TEST(AutomaticBackupRunner, TriesAtStartAndAgainPastMidnightAndTellsAFailureOnce) {
    EngineArchive archive(Engine::Sqlite);
    fillArchive(archive.name(), QStringLiteral("shop"));
    QTemporaryDir folder;
    TempVolumes volumes;
    AutomaticBackup backup(
        {archive.name(), TempProgramFolder::databasePassword(), folder.path(), {}, u"desk"_qs}, volumes);
    QDateTime now = kFirstMorning;
    // Declared after backup and now, so it is destroyed before both. The clock reads now by
    // reference, so changing the variable moves the runner's day.
    AutomaticBackupRunner runner(backup, [&now] { return now; });
    QSignalSpy finished(&runner, &AutomaticBackupRunner::finished);
    QSignalSpy failed(&runner, &AutomaticBackupRunner::failed);

    runner.start();
    ASSERT_TRUE(finished.wait(30000));
    // Same day again: no run may start, so running() is false straight away.
    runner.check();
    EXPECT_FALSE(runner.running());
    now = now.addDays(1);
    runner.check();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(daysIn(folder.path()).size(), 2);

    // With the archive file gone, the next day's try has to fail.
    QFile::remove(archive.name());
    now = now.addDays(1);
    runner.check();
    ASSERT_TRUE(failed.wait(30000));
    // A day after the failure no further run is expected, and the count of failed signals stays at
    // one.
    now = now.addDays(1);
    runner.check();
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(failed.size(), 1);
}

}  // namespace
