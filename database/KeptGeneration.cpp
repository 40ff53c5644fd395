/*
 * Sets a server archive aside and swaps it back by moving whole tables between schemas, so that no
 * row is copied. The order is beginHoldingArchive, then keepReplacedArchive, then, once new tables
 * stand in the archive's schema, continueCounters with the counters it returned; the commit is
 * left to the caller. undoRestore goes through a similar exchange on a connection of its own and
 * commits itself. What ties the steps together is the open transaction: its locks keep other
 * connections out, and a rollback undoes the moves too, as PostgreSQL's schema changes are
 * transactional.
 */
#include "database/KeptGeneration.h"

#include <QThread>
#include <QVariantMap>
#include <algorithm>

#include "database/DatabaseError.h"
#include "database/Engine.h"
#include "database/Identifier.h"
#include "database/ServerConnection.h"
#include "database/SqlDialect.h"
#include "database/Statement.h"
#include "database/YearlyTable.h"

namespace morvalen {

namespace {

// A writer's transaction is short. Each lock is waited for this long, well below the wait after which the
// server looks for a deadlock (a second unless set otherwise), and then everything is begun again.
constexpr int kLockWaitMs = 200;
constexpr int kPauseMs = 100;
// The last failed try throws before it pauses, so the pauses come to at most 49 times 100 ms,
// about 4.9 seconds; the waits for locks are added to that.
constexpr int kAttempts = 50;

// Steps to the end and drops any rows, such as the one that "select setval" returns.
void execute(SqlConnection& server, const QString& sql, const QVariantMap& parameters = {}) {
    Statement statement(server, sql);
    statement.bind(parameters);
    while (statement.step()) {
    }
}

QStringList firstColumn(SqlConnection& server, const QString& sql) {
    Statement statement(server, sql);
    QStringList values;
    while (statement.step())
        values << statement.value(0).toString();
    return values;
}

// The first column of the first row, or 0 when there is no row.
qint64 number(SqlConnection& server, const QString& sql) {
    Statement statement(server, sql);
    return statement.step() ? statement.int64(0) : 0;
}

// Picture records, then customers, as every writer takes them first (deleting a customer takes both in
// that order); then the yearly tables and the previews, as filing a picture takes them after its record;
// then the rest.
int writersRank(const QString& table) {
    if (table == u"image_info")
        return 0;
    if (table == u"customer")
        return 1;
    if (isYearlyTableName(table))
        return 2;
    if (table == u"picture_preview")
        return 3;
    return 4;
}

// The archive's tables in a schema, whatever its version, by their names on the server.
QStringList archiveTablesIn(SqlConnection& server, const QString& schema) {
    static const QStringList kArchiveTables = {
        QStringLiteral("customer"),          QStringLiteral("image_info"),
        QStringLiteral("account"),           QStringLiteral("picture_preview"),
        QStringLiteral("database_password"), QStringLiteral("archive_schema"),
        QStringLiteral("automatic_backup"),  QStringLiteral("customer_bin"),
        QStringLiteral("image_info_bin"),    QStringLiteral("activity_log")};
    Statement statement(server, QStringLiteral("select table_name::text from information_schema.tables "
                                               "where table_schema = :P1 order by 1"));
    statement.bind({{QStringLiteral("P1"), schema}});
    QStringList tables;
    while (statement.step()) {
        const QString table = statement.value(0).toString();
        // Other tables that share the schema are left out, so they are neither locked nor moved.
        if (isYearlyTableName(table) || kArchiveTables.contains(table))
            tables << table;
    }
    // The query sorted by name, and the stable sort keeps that order within a rank, so each caller
    // gets the yearly tables in the same order. For example account, customer, image_info and 1400
    // come out as image_info, customer, 1400, account.
    std::stable_sort(tables.begin(), tables.end(),
                     [](const QString& a, const QString& b) { return writersRank(a) < writersRank(b); });
    return tables;
}

QString currentSchema(SqlConnection& server) {
    return firstColumn(server, QStringLiteral("select current_schema()::text")).value(0);
}

QString keptSchemaName(SqlConnection& server) {
    return currentSchema(server) + QStringLiteral("_before_restore");
}

QString qualified(const QString& schema, const QString& table) {
    return quotedIdentifier(schema) + u'.' + quotedIdentifier(table);
}

// The sequence behind the key counter of each table of the schema that has one, as the server names it.
QMap<QString, QString> sequencesIn(SqlConnection& server, const QString& schema) {
    // pg_get_serial_sequence parses its first argument as an identifier, so a table such as 1400
    // must arrive quoted, while the column name is taken literally. The name it returns is already
    // qualified and quoted where needed, which lets nextOf put it into a statement as it is.
    Statement sequences(server, QStringLiteral("select table_name::text, pg_get_serial_sequence("
                                               "quote_ident(table_schema::text) || '.' || "
                                               "quote_ident(table_name::text), column_name::text) from "
                                               "information_schema.columns where table_schema = :P1 and "
                                               "identity_generation = 'BY DEFAULT'"));
    sequences.bind({{QStringLiteral("P1"), schema}});
    QMap<QString, QString> found;
    while (sequences.step())
        found[sequences.value(0).toString()] = sequences.value(1).toString();
    return found;
}

// The number the sequence gives next.
qint64 nextOf(SqlConnection& server, const QString& sequence) {
    // A sequence that has given out 7 has last_value 7 and is_called true, so 8 is next; a fresh
    // one has last_value 1 and is_called false, so 1 itself is next.
    return number(server,
                  QStringLiteral("select case when is_called then last_value + 1 else last_value end from ") +
                      sequence);
}

KeyCounters countersIn(SqlConnection& server, const QString& schema) {
    const QMap<QString, QString> sequences = sequencesIn(server, schema);
    KeyCounters counters;
    for (auto sequence = sequences.begin(); sequence != sequences.end(); ++sequence)
        counters[sequence.key()] = nextOf(server, sequence.value());
    return counters;
}

// A table's indexes, constraints and the sequences its columns own move along with it. Counters
// must therefore be read before the move, as the old schema no longer has them afterwards.
void moveTables(SqlConnection& server, const QString& from, const QStringList& tables, const QString& to) {
    for (const QString& table : tables)
        execute(server, QStringLiteral("alter table ") + qualified(from, table) +
                            QStringLiteral(" set schema ") + quotedIdentifier(to));
}

void lockTables(SqlConnection& server, const QStringList& tables) {
    QStringList quoted;
    for (const QString& table : tables)
        quoted << quotedIdentifier(table);
    // The server locks the tables one by one in the order listed, so the caller's sorting decides
    // the order of locking. An empty list would make a malformed statement.
    if (!quoted.isEmpty())
        execute(server, QStringLiteral("lock table ") + quoted.join(QStringLiteral(", ")) +
                            QStringLiteral(" in access exclusive mode"));
}

// Picture records and customers first, as every writer takes them before anything else; then no yearly
// table can appear before the rest is held.
void holdArchive(SqlConnection& server) {
    // The limit applies to each lock by itself, and "set local" ends with the transaction.
    execute(server, QStringLiteral("set local lock_timeout = %1").arg(kLockWaitMs));
    QStringList first = archiveTablesIn(server, currentSchema(server));
    first.removeIf([](const QString& table) { return writersRank(table) > 1; });
    lockTables(server, first);
    execute(server, SqlDialect::holdYearlyTableCreation(Engine::Server));
    // Listed anew, since a yearly table may have been created after the first listing; with
    // creation held, this list stays complete.
    QStringList rest = archiveTablesIn(server, currentSchema(server));
    rest.removeIf([](const QString& table) { return writersRank(table) <= 1; });
    lockTables(server, rest);
    // Zero means no limit: later statements of the same transaction may wait as long as they need.
    execute(server, QStringLiteral("set local lock_timeout = 0"));
}

}  // namespace

void beginHoldingArchive(SqlConnection& server) {
    for (int attempt = 1;; ++attempt) {
        execute(server, QStringLiteral("begin"));
        try {
            holdArchive(server);
            return;
        } catch (const TransactionConflict& e) {
            // Gives up the locks already taken, so that a writer waiting for one of them can
            // finish before the next try. Errors other than a conflict are not caught here and
            // leave the transaction for the caller to roll back.
            execute(server, QStringLiteral("rollback"));
            if (attempt == kAttempts)
                throw DatabaseError(
                    QStringLiteral("other connections kept the archive busy through %1 tries: %2")
                        .arg(kAttempts)
                        .arg(QString::fromUtf8(e.what()))
                        .toStdString());
        }
        QThread::msleep(kPauseMs);
    }
}

KeyCounters keepReplacedArchive(SqlConnection& server) {
    const QString schema = currentSchema(server);
    const QString kept = keptSchemaName(server);
    // Read first, while the sequences are still in the archive's schema.
    const KeyCounters counters = countersIn(server, schema);
    // The older generation goes for good once the caller commits; until then a rollback brings it
    // back.
    execute(server,
            QStringLiteral("drop schema if exists ") + quotedIdentifier(kept) + QStringLiteral(" cascade"));
    execute(server, QStringLiteral("create schema ") + quotedIdentifier(kept));
    moveTables(server, schema, archiveTablesIn(server, schema), kept);
    return counters;
}

void continueCounters(SqlConnection& server, const KeyCounters& counters) {
    const QMap<QString, QString> sequences = sequencesIn(server, currentSchema(server));
    for (auto sequence = sequences.begin(); sequence != sequences.end(); ++sequence) {
        // A table whose own next key is 5 and whose earlier counter stood at 12 goes on at 12. A
        // table missing from counters falls back to 1, so its own number stands.
        const qint64 next = std::max(nextOf(server, sequence.value()), counters.value(sequence.key(), 1));
        // With false as the last argument the sequence gives next itself, not next + 1.
        execute(server, QStringLiteral("select setval(cast(:P1 as regclass), :P2, false)"),
                {{QStringLiteral("P1"), sequence.value()}, {QStringLiteral("P2"), next}});
    }
}

std::optional<KeptArchive> keptArchiveOf(SqlConnection& server) {
    const QString kept = keptSchemaName(server);
    const QStringList tables = archiveTablesIn(server, kept);
    // A schema that does not exist lists no tables and so ends here too.
    if (!tables.contains(u"customer"_qs) || !tables.contains(u"image_info"_qs))
        return std::nullopt;
    return KeptArchive{
        kept, number(server, QStringLiteral("select count(*) from ") + qualified(kept, u"customer"_qs)),
        number(server, QStringLiteral("select count(*) from ") + qualified(kept, u"image_info"_qs))};
}

// Through a third schema, which goes again: the archive and the kept generation change places.
void undoRestore(const QString& uri) {
    ServerConnection server(uri);
    try {
        beginHoldingArchive(server);
        const QString schema = currentSchema(server);
        const QString kept = keptSchemaName(server);
        if (!keptArchiveOf(server))
            throw DatabaseError(QStringLiteral("%1 keeps no archive replaced by a restore")
                                    .arg(shownArchiveName(uri))
                                    .toStdString());
        // For the schema public the tables go to public_before_restore_swap, those in
        // public_before_restore go to public, and the emptied schema's name then passes to the
        // swap schema.
        const QString swap = kept + QStringLiteral("_swap");
        // Taken before the exchange, because the tables coming back may have counters behind the
        // keys handed out since the restore.
        const KeyCounters counters = countersIn(server, schema);
        const QStringList restored = archiveTablesIn(server, schema);
        execute(server, QStringLiteral("create schema ") + quotedIdentifier(swap));
        moveTables(server, schema, restored, swap);
        moveTables(server, kept, archiveTablesIn(server, kept), schema);
        // Without cascade the server refuses to drop a schema that still holds something, and the
        // whole exchange is then rolled back.
        execute(server, QStringLiteral("drop schema ") + quotedIdentifier(kept));
        execute(server, QStringLiteral("alter schema ") + quotedIdentifier(swap) +
                            QStringLiteral(" rename to ") + quotedIdentifier(kept));
        continueCounters(server, counters);
        execute(server, QStringLiteral("commit"));
    } catch (const DatabaseError&) {
        // When beginHoldingArchive has run out of tries it has already rolled back, so there may
        // be no transaction left to end.
        if (server.inTransaction())
            execute(server, QStringLiteral("rollback"));
        throw;
    }
}

}  // namespace morvalen
