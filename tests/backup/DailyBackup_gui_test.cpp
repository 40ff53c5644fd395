#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "backup/AutomaticBackup.h"
#include "backup/BackupGenerations.h"
#include "support/TestProgram.h"

using namespace morvalen;

namespace {

const QDateTime kMorning(QDate(2021, 10, 28), QTime(9, 30));

// Logging in starts the day's backup in the background; the login window goes on at once.
TEST(DailyBackup, LoggingInBacksTheArchiveUpIntoTheBackupFolder) {
    TestProgram run;
    run.backupClock = [] { return kMorning; };
    run.logIn();

    const QString folder = run.folder.path() + QStringLiteral("BackUp");
    QTRY_COMPARE_WITH_TIMEOUT(generationsIn(folder).size(), 1, 30000);
    EXPECT_EQ(generationsIn(folder).first().day, kMorning.date());
    EXPECT_TRUE(run.dialogs.shown.isEmpty()) << run.dialogs.shown.join(u'|').toStdString();
}

TEST(DailyBackup, AFailureIsToldOnceNamingTheFolder) {
    TestProgram run;
    // A file where the folder should be: the folder cannot be made.
    const QString folder = run.folder.path() + QStringLiteral("taken");
    QFile taken(folder);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    QFile settings(run.folder.path() + QStringLiteral("morvalen.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[backup]\nfolder=%1\n").arg(folder).toUtf8());
    settings.close();
    QDateTime now = kMorning;
    run.backupClock = [&now] { return now; };
    run.logIn();

    QTRY_COMPARE_WITH_TIMEOUT(run.dialogs.shown.size(), 1, 30000);
    EXPECT_TRUE(run.dialogs.shown.first().startsWith(automaticBackupFailed.arg(folder, QString())))
        << run.dialogs.shown.first().toStdString();
    // Not again in this run, not even on the next day.
    now = now.addDays(1);
    QTest::qWait(200);
    EXPECT_EQ(run.dialogs.shown.size(), 1);
}

}  // namespace
