/*
 * These tests run the set-password command with a password on standard input and then read the
 * stored value back through TDM, as the application itself would. They cover what is stored, which
 * files are refused, and when an empty password is accepted. Refusals are checked by comparing the
 * file's bytes or the stored value before and after, so a partial write would show.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "database/ArchiveFile.h"
#include "database/PasswordHash.h"
#include "database/UnitDM.h"
#include "session/Login.h"
#include "support/Cli.h"
#include "support/Fixtures.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

CliRun setPassword(const QString& archive, const QByteArray& input,
                   const QStringList& options = {QStringLiteral("--password-stdin")}) {
    QProcess process;
    process.start(builtTool(), QStringList{QStringLiteral("set-password"), archive} + options);
    process.write(input);
    // Closing the channel gives the tool its end of input; without it, a tool reading to the end
    // would wait until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A crash is reported as -1, so it cannot be mistaken for one of the tool's own exit codes.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class SetPasswordTest : public ::testing::Test {
protected:
    // Opens the archive anew on each call, so it sees what the tool wrote, and closes it again
    // when dm goes out of scope.
    QString storedPassword(const QString& archive) {
        TDM dm(TempProgramFolder::databasePassword());
        dm.OpenDataBase({1, archive}, QString());
        dm.Table_account.Open();
        return dm.Table_account.FieldByName(QStringLiteral("password")).toString();
    }

    TempProgramFolder folder;
};

}  // namespace

TEST_F(SetPasswordTest, StoresTheTrimmedLineAsTheLoginPasswordHash) {
    const QString withPassword = folder.makeArchive(QStringLiteral("shop.mdb"));
    {
        // The scope closes this connection before the tool opens the same file. The row it adds
        // holds a plain-text password, which the command must replace with a hash.
        TDM dm(TempProgramFolder::databasePassword());
        dm.OpenDataBase({1, withPassword}, QString());
        dm.ADOConnection1.Execute(QStringLiteral("insert into account(password) values('forgotten')"));
    }
    for (const QString& archive : {withPassword, folder.localArchive()}) {
        // Only the first line counts, and the space, tab and carriage return around it are
        // dropped: "Sara 1400" remains. The space inside is kept, and so is the case, as the
        // refused "sara 1400" shows.
        const CliRun run = setPassword(archive, " Sara 1400\t\r\nnext line\n");
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        const QString stored = storedPassword(archive);
        EXPECT_TRUE(isPasswordHash(stored));
        EXPECT_TRUE(storedPasswordMatches(stored, QStringLiteral("Sara 1400"), 21));
        EXPECT_FALSE(storedPasswordMatches(stored, QStringLiteral("sara 1400"), 21));
    }
}

TEST_F(SetPasswordTest, RefusesWhatIsNotAnArchiveOfThisInstallation) {
    const QString otherInstallation = folder.path() + QStringLiteral("other.mdb");
    // A proper archive, but made with another database password than the one this installation
    // uses.
    createArchive(otherInstallation, QStringLiteral("another database password"));
    const QString legacy = folder.path() + QStringLiteral("legacy.mdb");
    QFile::copy(fixtureFile(u"legacy/archive-jet4.mdb"_qs), legacy);
    const QString text = folder.path() + QStringLiteral("notes.mdb");
    writeFile(text, "not an archive");
    for (const QString& path : {otherInstallation, legacy, text}) {
        const QByteArray before = fileBytes(path);
        const CliRun run = setPassword(path, "new\n");
        EXPECT_EQ(run.status, 1) << path.toStdString();
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("morvalen-cli set-password: ")));
        EXPECT_EQ(fileBytes(path), before) << path.toStdString();
    }
    // Kept apart from the loop because there are no bytes to compare: the point is that a failed
    // run does not create the file.
    const QString missing = folder.path() + QStringLiteral("missing.mdb");
    EXPECT_EQ(setPassword(missing, "new\n").status, 1);
    EXPECT_FALSE(QFile::exists(missing));

    const QByteArray before = fileBytes(folder.localArchive());
    // --password is not an option of this command, so it is wrong use with status 2, and the
    // password waiting on standard input is not applied.
    EXPECT_EQ(setPassword(folder.localArchive(), "new\n", {QStringLiteral("--password")}).status, 2);
    EXPECT_EQ(fileBytes(folder.localArchive()), before);
}

// An empty standard input, which a script that lost its password would give, would let anyone in: only
// --allow-empty sets the empty password.
TEST_F(SetPasswordTest, EmptyInputIsRefusedUnlessTheEmptyPasswordIsAskedFor) {
    const QString archive = folder.localArchive();
    ASSERT_EQ(setPassword(archive, "forgotten\n").status, 0);
    const QString stored = storedPassword(archive);
    // No input at all, an empty line, and a line that is empty once trimmed all count as empty.
    for (const QByteArray& input : {QByteArray(), QByteArray("\n"), QByteArray(" \t\r\n")}) {
        const CliRun run = setPassword(archive, input);
        EXPECT_EQ(run.status, 1) << input.toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("--allow-empty"))) << run.errors.toStdString();
        EXPECT_EQ(storedPassword(archive), stored);
    }

    // The same empty line that was refused above is accepted with the extra option, and the empty
    // string then matches the stored value.
    const CliRun run =
        setPassword(archive, "\n", {QStringLiteral("--password-stdin"), QStringLiteral("--allow-empty")});
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(storedPasswordMatches(storedPassword(archive), QString(), 21));
}
