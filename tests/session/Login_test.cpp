#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "database/ArchiveFile.h"
#include "database/PasswordHash.h"
#include "database/SqliteFile.h"
#include "database/UnitDM.h"
#include "legacy/PasswordScrambler.h"
#include "session/Login.h"
#include "session/RememberedLocation.h"
#include "support/ConversionSupport.h"
#include "support/Fixtures.h"
#include "support/NetworkFolder.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ServerArchive.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

const QString wrongPassword = QStringLiteral("كلمه عبور اشتباه ميباشد");
const QString upgradeRefused =
    QStringLiteral("اين ديتابيس با اين نسخه برنامه باز نميشود و بدون تغيير باقي ماند.");

class LoginTest : public ::testing::Test {
protected:
    Login::Result logIn(const LocationChoice& location, const QString& typed) {
        return login.logIn(location, typed, folder.Path_DB());
    }

    void storePassword(const QString& archive, const QString& stored) {
        TDM other(TempProgramFolder::databasePassword());
        other.OpenDataBase({1, archive}, folder.Path_DB());
        other.Table_account.Open();
        other.Table_account.Append();
        other.Table_account.setField(QStringLiteral("password"), stored);
        other.Table_account.Post();
    }

    TempProgramFolder folder;
    TDM dm{TempProgramFolder::databasePassword()};
    RememberedLocation remembered;
    ScriptedDialogs dialogs;
    RecordingProgressWindow window;
    LegacyConversion legacy{builtTool(), window};
    Login login{dm, remembered, dialogs, 21, legacy, {}};
};

// The local archive replaced by a legacy one: the fixture, or its first `size` bytes.
QByteArray putLegacyArchive(const QString& path, qsizetype size = -1) {
    QFile::remove(path);
    QFile fixture(fixtureFile(u"legacy/archive-jet4.mdb"_qs));
    fixture.open(QIODevice::ReadOnly);
    const QByteArray bytes = size < 0 ? fixture.readAll() : fixture.read(size);
    writeFile(path, bytes);
    return bytes;
}

QByteArray scrambledBytes(const QString& password, int offset) {
    QByteArray bytes;
    for (const QChar c : password)
        bytes += char(c.unicode() + offset);
    return bytes;
}

// The fixture with another login password of eight characters: scrambled with the offset in place of its
// own, each code below 256, as Jet's compressed text holds it.
void putLegacyArchive(const QString& path, const QString& password, int offset) {
    QByteArray bytes = putLegacyArchive(path);
    const QByteArray own = scrambledBytes(QStringLiteral("sara1400"), 21);
    ASSERT_EQ(bytes.count(own), 1);
    bytes.replace(own, scrambledBytes(password, offset));
    writeFile(path, bytes);
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.mdb*")}, QDir::Files, QDir::Name);
}

}  // namespace

TEST_F(LoginTest, EmptyAccountLetsTheEmptyPasswordIn) {
    EXPECT_EQ(logIn({0, QString()}, QStringLiteral("x")), Login::Result::WrongPassword);
    EXPECT_EQ(dialogs.shown, QStringList{wrongPassword});
    EXPECT_FALSE(dm.ADOConnection1.Connected());
    EXPECT_EQ(logIn({0, QString()}, QStringLiteral("   ")), Login::Result::LoggedIn);
    EXPECT_TRUE(dm.ADOConnection1.Connected());
    EXPECT_TRUE(dm.Table_account.Active());
}

TEST_F(LoginTest, ChosenArchiveIsRememberedAndChecked) {
    const QString other = folder.makeArchive(QStringLiteral("elsewhere/shop;one.mdb"));
    storePassword(other, hashPassword(QStringLiteral("Sara1400")));
    EXPECT_EQ(logIn({1, other}, QStringLiteral("sara1400")), Login::Result::WrongPassword);
    EXPECT_EQ(logIn({-1, other}, QStringLiteral(" Sara1400 ")), Login::Result::LoggedIn);
    EXPECT_EQ(dm.ADOConnection1.archiveName(), other);
    EXPECT_EQ(remembered.path(), other);
    EXPECT_EQ(remembered.index(), 1);

    dm.CloseDataBase();
    EXPECT_EQ(logIn({0, other}, QString()), Login::Result::LoggedIn);
    EXPECT_EQ(dm.ADOConnection1.archiveName(), folder.localArchive());
    EXPECT_EQ(remembered.path(), other);
    EXPECT_EQ(remembered.index(), 0);
}

TEST_F(LoginTest, ScrambledPasswordLogsInAndIsThenStoredAsAHash) {
    storePassword(folder.localArchive(), Code(QStringLiteral("sara1400"), 21));
    EXPECT_EQ(logIn({0, QString()}, QStringLiteral("sara1400")), Login::Result::LoggedIn);
    EXPECT_TRUE(dm.Table_account.Active());
    EXPECT_TRUE(isPasswordHash(dm.Table_account.FieldByName(QStringLiteral("password")).toString()));
    dm.CloseDataBase();
    EXPECT_EQ(logIn({0, QString()}, QStringLiteral("SARA1400")), Login::Result::WrongPassword);
    EXPECT_EQ(logIn({0, QString()}, QStringLiteral(" sara1400 ")), Login::Result::LoggedIn);
}

TEST_F(LoginTest, ArchiveThatCannotBeOpenedEndsTheProgramAfterRemembering) {
    const QString missing = folder.path() + QStringLiteral("gone/database.mdb");
    EXPECT_EQ(logIn({1, missing}, QString()), Login::Result::ProgramEnds);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(remembered.path(), missing);
    EXPECT_EQ(remembered.index(), 1);

    TDM otherPassword(QStringLiteral("not the installation's"));
    Login other(otherPassword, remembered, dialogs, 21, legacy, {});
    EXPECT_EQ(other.logIn({0, QString()}, QString(), folder.Path_DB()), Login::Result::ProgramEnds);
}

// An archive of a newer program: the operator is told why, and the login window stays.
TEST_F(LoginTest, ArchiveThatCannotBeUpgradedIsReportedAndLeftAsItWas) {
    SqliteFile(folder.localArchive(), SqliteFile::Access::ReadWrite).execute(u"pragma user_version = 99"_qs);
    const QByteArray before = fileBytes(folder.localArchive());
    EXPECT_EQ(logIn({0, QString()}, QString()), Login::Result::StaysOnLogin);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().startsWith(upgradeRefused + u'\n'))
        << dialogs.shown.first().toStdString();
    EXPECT_TRUE(dialogs.shown.first().contains(u"schema version 99"_qs));
    EXPECT_FALSE(dm.ADOConnection1.Connected());
    EXPECT_EQ(fileBytes(folder.localArchive()), before);
}

// An archive on a network folder that another program holds: the operator is told, and may try again
// from the login window once that program is closed.
TEST_F(LoginTest, ArchiveHeldByAnotherProgramOnANetworkFolderIsReported) {
    NetworkFolder share;
    if (!share.mounted())
        GTEST_SKIP() << "this machine mounts no FUSE folder (bindfs, /dev/fuse)";
    const QString archive = share.path() + QStringLiteral("database.mdb");
    createArchive(archive, TempProgramFolder::databasePassword());
    auto other = std::make_unique<TDM>(TempProgramFolder::databasePassword());
    other->OpenDataBase({1, archive}, folder.Path_DB());
    EXPECT_EQ(logIn({1, archive}, QString()), Login::Result::StaysOnLogin);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown.first().startsWith(kArchiveInUse + u'\n'))
        << dialogs.shown.first().toStdString();
    EXPECT_FALSE(dm.ADOConnection1.Connected());
    other.reset();
    EXPECT_EQ(logIn({1, archive}, QString()), Login::Result::LoggedIn);
    // The share goes before the fixture's data module: let go of the archive first.
    dm.CloseDataBase();
}

// A server URI typed with the role's password opens the archive but is never remembered, for the user's
// settings are no place for a password, and no message shows it.
TEST_F(LoginTest, UriCarryingAPasswordIsUsedButNotRemembered) {
    remembered.remember({1, QStringLiteral("/earlier/archive.mdb")});
    const QString uri = QStringLiteral("postgresql://shop:secret@127.0.0.1:1/archive");

    EXPECT_EQ(logIn({1, uri}, QString()), Login::Result::StaysOnLogin);

    EXPECT_EQ(remembered.path(), std::optional<QString>(QStringLiteral("/earlier/archive.mdb")));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0], kPasswordNotRemembered);
    EXPECT_TRUE(dialogs.shown[1].startsWith(kServerUnreachable)) << dialogs.shown[1].toStdString();
    for (const QString& shown : dialogs.shown)
        EXPECT_FALSE(shown.contains(QStringLiteral("secret"))) << shown.toStdString();
}

TEST_F(LoginTest, BrowseTakesOnlyLowerCaseMdb) {
    ScriptedFileDialogs files;
    LocationList list;
    list.setPath(QStringLiteral("/old/path.mdb"));
    files.answerNext(QStringLiteral("/a/ARCHIVE.MDB"));
    EXPECT_FALSE(login.browse(files, list, folder.Path_DB()));
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("لطفا فایل دیتابیس را انتخاب  کنید")});
    EXPECT_EQ(list.items.last(), QStringLiteral("/old/path.mdb"));
    EXPECT_EQ(files.filters.first(), QStringLiteral("*.mdb|*.mdb"));

    EXPECT_FALSE(login.browse(files, list, folder.Path_DB()));
    files.answerNext(QStringLiteral("/a/ARCHIVE.mdb"));
    EXPECT_TRUE(login.browse(files, list, folder.Path_DB()));
    EXPECT_EQ(list.items, (QStringList{QStringLiteral("Local"), QStringLiteral("/a/ARCHIVE.mdb")}));
    EXPECT_EQ(list.selectedIndex, 1);
}

TEST_F(LoginTest, ExitAsksFirst) {
    dialogs.answerNext(false);
    EXPECT_FALSE(login.confirmExit());
    dialogs.answerNext(true);
    EXPECT_TRUE(login.confirmExit());
    EXPECT_EQ(dialogs.shown.first(), QStringLiteral("آيا ميخواهيد از برنامه خارج شويد؟"));
    EXPECT_EQ(dialogs.icons.front(), DialogIcon::Warning);
}

TEST_F(LoginTest, LegacyArchiveIsConvertedOnlyWithItsOwnPasswordAndConsent) {
    const QByteArray legacyBytes = putLegacyArchive(folder.localArchive());
    EXPECT_EQ(logIn({0, QString()}, QStringLiteral("sara1401")), Login::Result::WrongPassword);
    EXPECT_EQ(dialogs.shown, QStringList{wrongPassword});

    dialogs.answerNext(false);
    EXPECT_EQ(logIn({0, QString()}, QStringLiteral("sara1400")), Login::Result::StaysOnLogin);
    EXPECT_EQ(dialogs.shown.last(), kAskConvertLegacy);
    EXPECT_EQ(dialogs.icons.back(), DialogIcon::Warning);
    EXPECT_EQ(window.shown, 0);
    EXPECT_EQ(fileBytes(folder.localArchive()), legacyBytes);

    dialogs.answerNext(true);
    EXPECT_EQ(logIn({0, QString()}, QStringLiteral(" sara1400 ")), Login::Result::LoggedIn);
    EXPECT_EQ(dialogs.shown.size(), 3);
    EXPECT_EQ(window.shown, 1);
    EXPECT_EQ(dm.ADOConnection1.archiveName(), folder.localArchive());
    EXPECT_EQ(fileBytes(folder.Path_DB() + QStringLiteral("database-old.mdb")), legacyBytes);
    dm.CloseDataBase();
    EXPECT_EQ(filesIn(folder.Path_DB()),
              (QStringList{QStringLiteral("database-old.mdb"), QStringLiteral("database.mdb")}));

    // From now on it is an archive like any other, with the password stored as a hash.
    EXPECT_EQ(logIn({0, QString()}, QStringLiteral("sara1400")), Login::Result::LoggedIn);
    EXPECT_TRUE(isPasswordHash(dm.Table_account.FieldByName(QStringLiteral("password")).toString()));
    EXPECT_EQ(dialogs.shown.size(), 3);
}

TEST_F(LoginTest, DamagedLegacyArchiveIsReportedAndLeftAsItWas) {
    const QByteArray damaged = putLegacyArchive(folder.localArchive(), 150000);
    dialogs.answerNext(true);  // asked only if its password could still be read
    EXPECT_EQ(logIn({0, QString()}, QStringLiteral("sara1400")), Login::Result::StaysOnLogin);
    EXPECT_TRUE(dialogs.shown.last().startsWith(kLegacyConversionFailed + u'\n'))
        << dialogs.shown.last().toStdString();
    EXPECT_EQ(fileBytes(folder.localArchive()), damaged);
    EXPECT_EQ(filesIn(folder.Path_DB()), QStringList{QStringLiteral("database.mdb")});
    EXPECT_FALSE(dm.ADOConnection1.Connected());
}

TEST_F(LoginTest, LegacyArchiveConvertsWithItsRealPasswordOnly) {
    struct Case {
        const char* name;
        QString real;
        int offset;
        QString typed;
        bool converts;
    };
    const Case cases[] = {
        {"all letters, typed as set", QStringLiteral("saraabcd"), 21, QStringLiteral("saraabcd"), true},
        {"Caps Lock on a lower-case password", QStringLiteral("saraabcd"), 21, QStringLiteral("SARAABCD"),
         false},
        {"Caps Lock on an upper-case password", QStringLiteral("SARAABCD"), 21, QStringLiteral("saraabcd"),
         false},
        {"archive of another offset", QStringLiteral("Sara1400"), 40, QStringLiteral("Sara1400"), true},
    };
    for (const Case& c : cases) {
        putLegacyArchive(folder.localArchive(), c.real, c.offset);
        if (c.converts)
            dialogs.answerNext(true);
        EXPECT_EQ(logIn({0, QString()}, c.typed),
                  c.converts ? Login::Result::LoggedIn : Login::Result::WrongPassword)
            << c.name;
        if (!c.converts)
            continue;
        dm.CloseDataBase();
        QString otherCase = c.real;
        for (QChar& letter : otherCase)
            letter = letter.isUpper() ? letter.toLower() : letter.toUpper();
        EXPECT_EQ(logIn({0, QString()}, otherCase), Login::Result::WrongPassword) << c.name;
        EXPECT_EQ(logIn({0, QString()}, c.real), Login::Result::LoggedIn) << c.name;
        dm.CloseDataBase();
    }
}

TEST_F(LoginTest, AServerArchiveLogsInAndIsRemembered) {
    SKIP_WITHOUT_TEST_SERVER();
    const ServerArchive server;
    createArchive(server.uri(), TempProgramFolder::databasePassword());
    storePassword(server.uri(), hashPassword(QStringLiteral("Sara1400")));
    EXPECT_EQ(logIn({1, server.uri()}, QStringLiteral("sara1400")), Login::Result::WrongPassword);
    EXPECT_EQ(logIn({1, server.uri()}, QStringLiteral("Sara1400")), Login::Result::LoggedIn);
    EXPECT_EQ(dm.ADOConnection1.archiveName(), server.uri());
    EXPECT_EQ(remembered.path(), server.uri());
}

// A server that is not there is named; the operator stays on the login and may choose another archive.
TEST_F(LoginTest, AServerThatCannotBeReachedIsNamed) {
    const QString nowhere = QStringLiteral("postgresql://shop:secret@127.0.0.1:1/archive?connect_timeout=5");
    EXPECT_EQ(logIn({1, nowhere}, QString()), Login::Result::StaysOnLogin);
    // The first message says why the URI is not remembered.
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[1].startsWith(kServerUnreachable)) << dialogs.shown[1].toStdString();
    EXPECT_TRUE(dialogs.shown[1].contains(QStringLiteral("127.0.0.1:1/archive")))
        << dialogs.shown[1].toStdString();
    EXPECT_FALSE(dialogs.shown[1].contains(QStringLiteral("secret")));
    EXPECT_FALSE(dm.ADOConnection1.Connected());
}
