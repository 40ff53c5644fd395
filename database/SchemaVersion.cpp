/*
 * Keeps the schema's history as a list of steps and applies the missing ones to an older archive.
 * The latest version follows from the length of that list, so a step appended to it raises the
 * version by itself. upgradeSchema compares versions without a lock first; runSteps then takes the
 * write lock, reads the version again and runs the remaining statements, the new version number
 * and the commit in one transaction. A DatabaseError on the way is rolled back and reaches the
 * caller as UpgradeRefused.
 */
#include "database/SchemaVersion.h"

#include <algorithm>
#include <vector>

#include "database/SqlConnection.h"
#include "database/SqlDialect.h"
#include "database/Statement.h"

namespace morvalen {

namespace {

// What each version adds to the one before it: the first entry takes version 1 to version 2.
const std::vector<QStringList>& steps() {
    // An entry's position decides its version, so new steps go at the end: an archive that has
    // passed an entry does not run it again. Marks in braces, such as {blob}, are not SQL;
    // schemaSteps passes each statement through SqlDialect::schemaStatement before it runs.
    static const std::vector<QStringList> list = {
        {QStringLiteral("create table Picture_preview(ID integer primary key, preview {blob} not null,"
                        " width integer not null, height integer not null)")},
        // Records filed before this step keep no digest: filling it in would read every blob of the
        // archive inside the upgrade's transaction, at login.
        {QStringLiteral("alter table Image_info add column Digest text"),
         QStringLiteral("create index Image_info_digest on Image_info(Radif_Customer, Digest)")},
        {QStringLiteral("create table automatic_backup(day text primary key, claimed_by text not null,"
                        " claimed_until text not null, done integer not null default 0)"),
         QStringLiteral("create table Customer_bin(id integer primary key, name text, family text, nf text,"
                        " phone text, mobail text, melicode text, binned_at text not null,"
                        " binned_by text not null)"),
         QStringLiteral(
             "create table Image_info_bin(ID integer primary key, Radif_Customer integer,"
             " DDate text, TableName text, Description text, Digest text, fldfile {blob}, preview {blob},"
             " width integer, height integer, binned_at text not null, binned_by text not null)")},
        {QStringLiteral("create table activity_log(ID {key}, moment text not null, os_user text not null,"
                        " computer text not null, action text not null, customer_id integer,"
                        " picture_id integer, from_customer_id integer)"),
         QStringLiteral("create index activity_log_moment on activity_log(moment)"),
         QStringLiteral("create index activity_log_customer on activity_log(customer_id)"),
         QStringLiteral("create index activity_log_from_customer on activity_log(from_customer_id)"),
         QStringLiteral("{unchangeable activity_log}")},
    };
    return list;
}

void execute(SqlConnection& connection, const QString& sql) {
    Statement statement(connection, sql);
    while (statement.step()) {
    }
}

void rollBack(SqlConnection& connection) {
    // When the statement that opens the transaction fails, there is nothing to roll back, and a
    // failing rollback would hide the first error.
    if (connection.inTransaction())
        execute(connection, QStringLiteral("rollback"));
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
void runSteps(SqlConnection& connection) {
    const Engine engine = connection.engine();
    execute(connection, SqlDialect::beginWrite(engine));
    // A second program waits here until the first one commits, and then reads the version that one
    // wrote.
    if (engine == Engine::Server)
        execute(connection, QStringLiteral("lock table archive_schema in exclusive mode"));
    const int version = schemaVersionOf(connection);
    if (version > latestSchemaVersion())
        refuseNewer(version);
    // If another program has finished the upgrade meanwhile, this list is empty and only the
    // version is written again.
    for (const QString& sql : schemaSteps(engine, version, latestSchemaVersion()))
        execute(connection, sql);
    // Written before the commit, so that the steps and the number that records them take effect
    // together or not at all.
    execute(connection, SqlDialect::writeSchemaVersion(engine, latestSchemaVersion()));
    execute(connection, QStringLiteral("commit"));
}

}  // namespace

int latestSchemaVersion() {
    // Four entries give 1 + 4 = 5.
    return kFirstSchemaVersion + static_cast<int>(steps().size());
}

QStringList schemaSteps(Engine engine, int from, int to) {
    QStringList statements;
    // From 3 to 5 takes the entries at index 2 and 3. A `from` below kFirstSchemaVersion would
    // make at() throw; equal versions give an empty list.
    for (int version = from; version < to; ++version)
        for (const QString& sql : steps().at(static_cast<size_t>(version - kFirstSchemaVersion)))
            statements << SqlDialect::schemaStatement(engine, sql);
    return statements;
}

int schemaVersionOf(SqlConnection& connection) {
    Statement version(connection, SqlDialect::readSchemaVersion(connection.engine()));
    // A recorded 0 and a missing row both count as version 1, which keeps the index in schemaSteps
    // from going below zero.
    return version.step() ? std::max(kFirstSchemaVersion, static_cast<int>(version.int64(0)))
                          : kFirstSchemaVersion;
}

void upgradeSchema(SqlConnection& connection) {
    const int version = schemaVersionOf(connection);
    if (version > latestSchemaVersion())
        refuseNewer(version);
    if (version == latestSchemaVersion())
        return;
    try {
        runSteps(connection);
    } catch (const UpgradeRefused&) {
        // A newer version found under the lock arrives here, and its message passes on unchanged.
        rollBack(connection);
        throw;
    } catch (const DatabaseError& e) {
        rollBack(connection);
        refuse(QStringLiteral("the upgrade from schema version %1 to %2 failed: %3")
                   .arg(version)
                   .arg(latestSchemaVersion())
                   .arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace morvalen
