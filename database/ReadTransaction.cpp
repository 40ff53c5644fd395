/*
 * A plain begin takes no snapshot yet, so the constructor reads the schema at once to fix the
 * moment; the destructor ends it by rollback, as there is nothing to keep.
 */
#include "database/ReadTransaction.h"

#include <sqlite3.h>

#include "database/SqliteFile.h"

namespace morvalen {

ReadTransaction::ReadTransaction(SqliteFile& file) : file_(file) {
    file_.execute(QStringLiteral("begin"));
    file_.execute(QStringLiteral("select count(*) from sqlite_schema"));
}

ReadTransaction::~ReadTransaction() {
    sqlite3_exec(file_.handle(), "rollback", nullptr, nullptr, nullptr);
}

}  // namespace morvalen
