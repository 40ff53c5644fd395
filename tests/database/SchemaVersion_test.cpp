#include "database/SchemaVersion.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <latch>
#include <memory>
#include <thread>

#include "database/ArchiveFile.h"
#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "database/Engine.h"
#include "database/ServerConnection.h"
#include "database/SqlDialect.h"
#include "support/EngineArchive.h"
#include "support/FirstVersionArchive.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

void open(DatabaseConnection& connection, const QString& archive) {
    connection.ConnectionString = buildConnectionText(archive, firstVersionDatabasePassword());
    connection.Open();
}

// The archive as it is, without the program's upgrade: for changes behind its back.
std::unique_ptr<SqlConnection> connectionAsItIs(const QString& archive) {
    if (isServerArchiveName(archive))
        return std::make_unique<ServerConnection>(archive);
    return std::make_unique<SqliteFile>(archive, SqliteFile::Access::ReadWrite);
}

void changeAsItIs(const QString& archive, const QString& sql) {
    const std::unique_ptr<SqlConnection> connection = connectionAsItIs(archive);
    Statement statement(*connection, sql);
    statement.step();
}

int recordedVersion(const QString& archive) {
    const std::unique_ptr<SqlConnection> connection = connectionAsItIs(archive);
    Statement version(*connection, SqlDialect::readSchemaVersion(connection->engine()));
    return version.step() ? static_cast<int>(version.int64(0)) : -1;
}

QString shownValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(
            QCryptographicHash::hash(value.toByteArray(), QCryptographicHash::Sha1).toHex());
    return value.toString();
}

// Every table's columns and rows, in key order, read as they are, blobs by their digest; apart from the
// previews, the server's record of the version and the records' file digests, which an upgrade adds.
QStringList rowsAsTheyAre(const QString& archive) {
    const std::unique_ptr<SqlConnection> connection = connectionAsItIs(archive);
    Statement tables(*connection, SqlDialect::tables(connection->engine()));
    QStringList names;
    while (tables.step())
        names << tables.value(0).toString();
    names.sort(Qt::CaseInsensitive);
    QStringList rows;
    for (const QString& table : names) {
        if (QStringList{u"Picture_preview"_qs, u"archive_schema"_qs}.contains(table, Qt::CaseInsensitive))
            continue;
        Statement values(*connection, u"select * from \"%1\" order by 1"_qs.arg(table));
        while (values.step()) {
            QStringList row;
            for (int column = 0; column < values.columnCount(); ++column)
                if (values.columnName(column).compare(u"Digest"_qs, Qt::CaseInsensitive) != 0)
                    row << values.columnName(column) + u'=' + shownValue(values.value(column));
            rows << table + u": "_qs + row.join(u", "_qs);
        }
    }
    return rows;
}

// Runs once on the fixture file and once on a server archive of the first version.
class SchemaUpgradeTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<FirstVersionArchive>(GetParam());
    }

    std::unique_ptr<FirstVersionArchive> archive;
};

}  // namespace

TEST_P(SchemaUpgradeTest, AnArchiveOfTheFirstVersionIsUpgradedWhenOpenedKeepingEveryRow) {
    const QString& name = archive->name();
    const QStringList rows = rowsAsTheyAre(name);
    ASSERT_EQ(recordedVersion(name), 0);
    ASSERT_EQ(rows.filter(QRegularExpression(u"^Image_info: "_qs, QRegularExpression::CaseInsensitiveOption))
                  .size(),
              3);

    DatabaseConnection connection;
    open(connection, name);
    EXPECT_EQ(schemaVersionOf(connection), latestSchemaVersion());
    EXPECT_TRUE(missingSchemaParts(connection).isEmpty());
    connection.Close();
    EXPECT_EQ(recordedVersion(name), latestSchemaVersion());
    EXPECT_EQ(rowsAsTheyAre(name), rows);
    // Records filed before digests were kept get none: the upgrade reads no blob.
    const std::unique_ptr<SqlConnection> upgraded = connectionAsItIs(name);
    Statement digests(*upgraded, u"select count(*) from Image_info where Digest is not null"_qs);
    ASSERT_TRUE(digests.step());
    EXPECT_EQ(digests.int64(0), 0);
}

// A new archive file has the same schema as an upgraded one and records its version.
TEST(SchemaVersionTest, ANewArchiveHasTheSchemaOfAnUpgradedOne) {
    QTemporaryDir dir;
    const QString archive = copyFirstVersionArchive(dir);
    DatabaseConnection connection;
    open(connection, archive);
    connection.Close();
    const QString made = dir.filePath(u"new.mdb"_qs);
    createArchive(made, firstVersionDatabasePassword());
    EXPECT_EQ(recordedVersion(made), latestSchemaVersion());
    EXPECT_EQ(
        archiveColumn(made, u"select sql from sqlite_master order by name"_qs),
        archiveColumn(archive, u"select sql from sqlite_master where name not like '1%' order by name"_qs));
}

// The archive is left as it was (a file byte for byte), and the connection closed.
TEST_P(SchemaUpgradeTest, AnArchiveThatCannotBeUpgradedIsRefusedAndLeftAsItWas) {
    struct Case {
        const char* name;
        QString change;
        QString reason;
    };
    const Case cases[] = {
        {"a newer version", SqlDialect::writeSchemaVersion(GetParam(), 99),
         u"schema version 99, newer than version"_qs},
        {"a step that fails", u"create table Picture_preview(other integer)"_qs,
         u"from schema version 1 to"_qs},
    };
    for (const Case& c : cases) {
        const FirstVersionArchive refused(GetParam());
        const QString& name = refused.name();
        changeAsItIs(name, c.change);
        const int version = recordedVersion(name);
        const QStringList rows = rowsAsTheyAre(name);
        const QByteArray bytes = GetParam() == Engine::Sqlite ? fileBytes(name) : QByteArray();

        DatabaseConnection connection;
        try {
            open(connection, name);
            ADD_FAILURE() << c.name << ": opened";
        } catch (const UpgradeRefused& refusal) {
            EXPECT_TRUE(QString::fromUtf8(refusal.what()).contains(c.reason))
                << c.name << ": " << refusal.what();
        }
        EXPECT_FALSE(connection.Connected()) << c.name;
        EXPECT_EQ(recordedVersion(name), version) << c.name;
        EXPECT_EQ(rowsAsTheyAre(name), rows) << c.name;
        if (GetParam() == Engine::Sqlite) {
            EXPECT_EQ(fileBytes(name), bytes) << c.name;
        }
    }
}

// Two programs opening the archive at the same moment both open it; one of them upgrades it, and the
// other finds it upgraded (a step run twice would fail its open) and the version recorded once.
TEST_P(SchemaUpgradeTest, TwoConnectionsOpeningItAtOnceBothOpenIt) {
    const QString& name = archive->name();
    const QStringList rows = rowsAsTheyAre(name);
    std::latch start(2);
    std::atomic<int> opened = 0;
    const auto openAtOnce = [&] {
        DatabaseConnection connection;
        start.arrive_and_wait();
        try {
            open(connection, name);
            ++opened;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    };
    std::thread first(openAtOnce);
    std::thread second(openAtOnce);
    first.join();
    second.join();

    EXPECT_EQ(opened, 2);
    EXPECT_EQ(recordedVersion(name), latestSchemaVersion());
    EXPECT_EQ(rowsAsTheyAre(name), rows);
    if (GetParam() == Engine::Server) {
        const std::unique_ptr<SqlConnection> connection = connectionAsItIs(name);
        Statement versions(*connection, u"select count(*) from archive_schema"_qs);
        versions.step();
        EXPECT_EQ(versions.int64(0), 1);
    }
}

INSTANTIATE_FOR_BOTH_ENGINES(SchemaUpgradeTest);
