#include "database/SchemaVersion.h"

#include <sqlite3.h>
#include <algorithm>
#include <vector>

#include "database/Statement.h"

namespace {

// What each version adds to the one before it: the first entry takes version 1 to version 2.
const std::vector<QStringList>& steps() {
    static const std::vector<QStringList> list = {
        {QStringLiteral("create table Picture_preview(ID integer primary key, preview blob not null,"
                        " width integer not null, height integer not null)")},
    };
    return list;
}

void execute(sqlite3* db, const QString& sql) {
    Statement statement(db, sql);
    while (statement.step()) {
    }
}

void rollBack(sqlite3* db) {
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
}

[[noreturn]] void refuse(const QString& why) {
    throw UpgradeRefused(why.toStdString());
}

[[noreturn]] void refuseNewer(int version) {
    refuse(QStringLiteral("the archive has schema version %1, newer than version %2 of this program")
               .arg(version)
               .arg(latestSchemaVersion()));
}

// Another program may have upgraded the archive meanwhile: the version counts as read once the write
// lock is held.
void runSteps(sqlite3* db) {
    execute(db, QStringLiteral("begin immediate"));
    const int version = schemaVersionOf(db);
    if (version > latestSchemaVersion())
        refuseNewer(version);
    for (const QString& sql : schemaSteps(version, latestSchemaVersion()))
        execute(db, sql);
    execute(db, QStringLiteral("pragma user_version = %1").arg(latestSchemaVersion()));
    execute(db, QStringLiteral("commit"));
}

}  // namespace

int latestSchemaVersion() {
    return kFirstSchemaVersion + static_cast<int>(steps().size());
}

QStringList schemaSteps(int from, int to) {
    QStringList statements;
    for (int version = from; version < to; ++version)
        statements << steps().at(static_cast<size_t>(version - kFirstSchemaVersion));
    return statements;
}

int schemaVersionOf(sqlite3* db) {
    Statement version(db, QStringLiteral("pragma user_version"));
    version.step();
    return std::max(kFirstSchemaVersion, static_cast<int>(version.int64(0)));
}

void upgradeSchema(sqlite3* db) {
    const int version = schemaVersionOf(db);
    if (version > latestSchemaVersion())
        refuseNewer(version);
    if (version == latestSchemaVersion())
        return;
    try {
        runSteps(db);
    } catch (const UpgradeRefused&) {
        rollBack(db);
        throw;
    } catch (const DatabaseError& e) {
        rollBack(db);
        refuse(QStringLiteral("the upgrade from schema version %1 to %2 failed: %3")
                   .arg(version)
                   .arg(latestSchemaVersion())
                   .arg(QString::fromUtf8(e.what())));
    }
}
