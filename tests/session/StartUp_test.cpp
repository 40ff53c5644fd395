#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "session/RememberedLocation.h"
#include "session/StartUp.h"
#include "support/TempArchive.h"

using namespace morvalen;

TEST(StartUp, SessionValuesAndStaleLockFiles) {
    TempProgramFolder folder;
    for (const char* lock : {"1400.ldb", "index.ldb", "database.ldb", "1399.ldb"})
        writeFile(folder.Path_DB() + QString::fromLatin1(lock), "lock");
    SessionValues session;
    prepareSession(session, folderInstallation(folder.path()), QDate(2021, 10, 28));
    EXPECT_EQ(session.ver, QStringLiteral("1400.08.06"));
    EXPECT_EQ(session.PathProgram, folder.path());
    EXPECT_EQ(session.Path_DB, folder.path() + QStringLiteral("DataBase/"));
    EXPECT_EQ(session.DDate, QStringLiteral("1400/08/06"));
    EXPECT_EQ(session.Sal, QStringLiteral("1400"));
    EXPECT_EQ(QDir(folder.Path_DB()).entryList({QStringLiteral("*.ldb")}),
              (QStringList{QStringLiteral("1399.ldb"), QStringLiteral("database.ldb")}));

    prepareSession(session, folderInstallation(folder.path()), QDate(2022, 3, 21));
    EXPECT_EQ(session.DDate, QStringLiteral("1401/01/01"));
    EXPECT_EQ(session.Sal, QStringLiteral("1401"));
    EXPECT_EQ(dateText(7, 1, 9), QStringLiteral("07/01/09"));
}

TEST(StartUp, ErrorsAreShownOnlyForTheMarkerInTheProgramFolder) {
    QTemporaryDir program;
    QTemporaryDir working;
    const QString folder = program.path() + QLatin1Char('/');
    writeFile(working.path() + QStringLiteral("/quenbrook.txt"), "");
    QDir::setCurrent(working.path());
    EXPECT_FALSE(errorsAreShown(folder));
    writeFile(folder + QStringLiteral("quenbrook.txt"), "");
    EXPECT_TRUE(errorsAreShown(folder));
}

TEST(StartUp, RememberedLocationIsOffered) {
    struct Case {
        QVariant path;
        QVariant index;
        QStringList items;
        int selected;
        bool wrongType;
        QStringList servers = {};
    };
    const QString remembered = QStringLiteral("/srv/shop/آرشیو.mdb");
    const QString studio = QStringLiteral("آتلیه");
    const QString desk = QStringLiteral("پذیرش");
    const Case cases[] = {
        {{}, {}, {QStringLiteral("Local")}, 0, false},
        {remembered, 0, {QStringLiteral("Local"), remembered}, 0, false},
        {remembered, 1, {QStringLiteral("Local"), remembered}, 1, false},
        {{}, 1, {QStringLiteral("Local")}, -1, false},
        {remembered, QStringLiteral("one"), {QStringLiteral("Local"), remembered}, 0, true},
        {QStringList{QStringLiteral("a"), QStringLiteral("b")}, 1, {QStringLiteral("Local")}, 0, true},
        {remembered, 1, {QStringLiteral("Local"), studio, desk, remembered}, 3, false, {studio, desk}},
        {desk, 1, {QStringLiteral("Local"), studio, desk}, 2, false, {studio, desk}},
        {desk, 0, {QStringLiteral("Local"), studio, desk}, 0, false, {studio, desk}},
        {{}, 1, {QStringLiteral("Local"), studio, desk}, -1, false, {studio, desk}},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder;
        {
            QSettings user(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvalen"),
                           QStringLiteral("Morvalen"));
            if (c.path.isValid())
                user.setValue(QStringLiteral("Morvalen"), c.path);
            if (c.index.isValid())
                user.setValue(QStringLiteral("Morvalen_index"), c.index);
        }
        LocationList list;
        list.setServers(c.servers);
        RememberedLocation location;
        if (c.wrongType)
            EXPECT_THROW(offerRememberedLocation(location, list), WrongSettingType);
        else
            offerRememberedLocation(location, list);
        EXPECT_EQ(list.items, c.items);
        EXPECT_EQ(list.selectedIndex, c.selected);
    }
}
