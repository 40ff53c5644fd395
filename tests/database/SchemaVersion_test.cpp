#include "database/SchemaVersion.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "database/ArchiveFile.h"
#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "support/FirstVersionArchive.h"
#include "support/TempArchive.h"

namespace {

void open(DatabaseConnection& connection, const QString& archive) {
    connection.ConnectionString = buildConnectionText(archive, firstVersionDatabasePassword());
    connection.Open();
}

int recordedVersion(const QString& archive) {
    return archiveColumn(archive, u"pragma user_version"_qs).first().toInt();
}

}  // namespace

TEST(SchemaVersionTest, AnArchiveOfTheFirstVersionIsUpgradedWhenOpenedKeepingEveryRow) {
    QTemporaryDir dir;
    const QString archive = copyFirstVersionArchive(dir);
    const QStringList rows = rowsOutsidePreviews(archive);
    ASSERT_EQ(recordedVersion(archive), 0);
    ASSERT_EQ(archiveColumn(archive, u"select count(*) from Image_info"_qs), QStringList{u"3"_qs});

    DatabaseConnection connection;
    open(connection, archive);
    EXPECT_EQ(schemaVersionOf(connection), latestSchemaVersion());
    EXPECT_TRUE(missingSchemaParts(connection).isEmpty());
    connection.Close();
    EXPECT_EQ(recordedVersion(archive), latestSchemaVersion());
    EXPECT_EQ(rowsOutsidePreviews(archive), rows);

    // A new archive has the same schema and records its version.
    const QString made = dir.filePath(u"new.mdb"_qs);
    createArchive(made, firstVersionDatabasePassword());
    EXPECT_EQ(recordedVersion(made), latestSchemaVersion());
    EXPECT_EQ(
        archiveColumn(made, u"select sql from sqlite_master order by name"_qs),
        archiveColumn(archive, u"select sql from sqlite_master where name not like '1%' order by name"_qs));
}

// The file is left byte for byte as it was, and the connection closed.
TEST(SchemaVersionTest, AnArchiveThatCannotBeUpgradedIsRefusedAndLeftAsItWas) {
    struct Case {
        const char* name;
        QString change;
        QString reason;
    };
    const Case cases[] = {
        {"a newer version", u"pragma user_version = 99"_qs, u"schema version 99, newer than version"_qs},
        {"a step that fails", u"create table Picture_preview(other)"_qs, u"from schema version 1 to"_qs},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString archive = copyFirstVersionArchive(dir);
        SqliteFile(archive, SqliteFile::Access::ReadWrite).execute(c.change);
        const QByteArray before = fileBytes(archive);

        DatabaseConnection connection;
        try {
            open(connection, archive);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const UpgradeRefused& refused) {
            EXPECT_TRUE(QString::fromUtf8(refused.what()).contains(c.reason))
                << c.name << ": " << refused.what();
        }
        EXPECT_FALSE(connection.Connected()) << c.name;
        EXPECT_EQ(fileBytes(archive), before) << c.name;
    }
}
