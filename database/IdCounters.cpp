/*
 * Carries SQLite's autoincrement counters over from one file to the other, one table at a time,
 * first by update and then, where no counter row was there to update, by insert.
 */
#include "database/IdCounters.h"

#include "database/RowChecks.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"

namespace morvalen {

void continueIdCounters(SqliteFile& from, SqliteFile& to) {
    if (!tableExists(to, QStringLiteral("sqlite_sequence")))
        return;
    Statement counters(from.handle(), QStringLiteral("select name, seq from sqlite_sequence"));
    while (counters.step()) {
        // With 40 in the target and 25 coming in, max keeps 40; a matched row counts as changed
        // even then, so the insert below is skipped.
        Statement raise(to.handle(),
                        QStringLiteral("update sqlite_sequence set seq = max(seq, :P2) where name = :P1"));
        raise.bind({{QStringLiteral("P1"), counters.value(0)}, {QStringLiteral("P2"), counters.value(1)}});
        raise.step();
        if (raise.changedRows() > 0)
            continue;
        // Selecting from sqlite_master adds a row only when the target has a table of that name.
        Statement add(to.handle(), QStringLiteral("insert into sqlite_sequence(name, seq) select :P1, :P2 "
                                                  "from sqlite_master where type = 'table' and name = :P1"));
        add.bind({{QStringLiteral("P1"), counters.value(0)}, {QStringLiteral("P2"), counters.value(1)}});
        add.step();
    }
}

}  // namespace morvalen
