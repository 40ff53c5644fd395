/*
 * Presents a table as a dataset that reads its first row and appends or edits one row at a time.
 * Open() learns the field names, the key column and the first row's key; the row itself is fetched
 * when a field is first asked for. Append() or Edit() sets the mode, setField() collects names and
 * values, and Post() writes them in one statement and opens the table again.
 */
#include "database/Table.h"

#include "database/DatabaseError.h"
#include "database/Identifier.h"
#include "database/Statement.h"

namespace morvalen {

Table::Table(DatabaseConnection& connection) : connection_(connection) {
    connection_.attach(this);
}

Table::~Table() {
    // The connection is still used here, so it must outlive the table.
    connection_.detach(this);
}

QString Table::quotedTable() const {
    return identifierInStatement(TableName);
}

// Only the first row's key is read here: a table dataset mostly appends, and the first row of a
// yearly table holds a whole picture.
void Table::Open() {
    Close();
    // This statement is never stepped; it serves only to name the columns.
    const Statement columns(connection_, QStringLiteral("select * from ") + quotedTable());
    for (int column = 0; column < columns.columnCount(); ++column)
        fieldNames_ << columns.columnName(column);
    key_ = connection_.rowKeyOf(quotedTable());
    Statement first(connection_, QStringLiteral("select ") + key_ + QStringLiteral(" from ") + quotedTable() +
                                     QStringLiteral(" order by ") + key_ + QStringLiteral(" limit 1"));
    if (first.step())
        firstRowKey_ = first.int64(0);
    // Set last, so that a failure above leaves the table closed.
    active_ = true;
}

void Table::Close() {
    active_ = false;
    mode_ = Mode::Browse;
    firstRowKey_ = -1;
    fieldNames_.clear();
    firstRow_.clear();
    pendingNames_.clear();
    pendingValues_.clear();
}

void Table::connectionClosing() {
    Close();
}

QVariant Table::FieldByName(const QString& name) const {
    // An unknown name throws even when the table is empty; a known one then gives a null value.
    for (int field = 0; field < fieldNames_.size(); ++field)
        if (fieldNames_[field].compare(name, Qt::CaseInsensitive) == 0)
            return IsEmpty() ? QVariant() : firstRow()[static_cast<size_t>(field)];
    throw DatabaseError(("no field " + name + " in " + TableName).toStdString());
}

const std::vector<QVariant>& Table::firstRow() const {
    // The row is read once and kept until Close(). If it has been deleted since Open(), its fields
    // are all null. Values sit at the same positions as fieldNames_, as both come from "select *".
    if (firstRow_.empty()) {
        Statement row(connection_, QStringLiteral("select * from ") + quotedTable() +
                                       QStringLiteral(" where ") + key_ + QStringLiteral("=?"));
        row.bind(1, firstRowKey_);
        firstRow_.resize(static_cast<size_t>(fieldNames_.size()));
        if (row.step())
            for (int field = 0; field < fieldNames_.size(); ++field)
                firstRow_[static_cast<size_t>(field)] = row.value(field);
    }
    return firstRow_;
}

void Table::Append() {
    if (!active_)
        throw DatabaseError("the table is not open");
    mode_ = Mode::Append;
    pendingNames_.clear();
    pendingValues_.clear();
}

void Table::Edit() {
    if (!active_ || IsEmpty())
        throw DatabaseError("no row to edit");
    mode_ = Mode::Edit;
    pendingNames_.clear();
    pendingValues_.clear();
}

void Table::setField(const QString& name, const QVariant& value) {
    if (mode_ == Mode::Browse)
        throw DatabaseError("no row is being appended or edited");
    pendingNames_ << name;
    pendingValues_ << value;
}

void Table::Post() {
    QStringList columns;
    for (const QString& name : pendingNames_)
        columns << identifierInStatement(name);
    QString sql;
    // An insert cannot have an empty column list, so a row without set fields takes the defaults.
    if (mode_ == Mode::Append && columns.isEmpty()) {
        sql = QStringLiteral("insert into ") + quotedTable() + QStringLiteral(" default values returning ") +
              key_;
    } else if (mode_ == Mode::Append) {
        QStringList marks(columns.size(), QStringLiteral("?"));
        sql = QStringLiteral("insert into ") + quotedTable() + QLatin1Char('(') +
              columns.join(QLatin1Char(',')) + QStringLiteral(") values(") + marks.join(QLatin1Char(',')) +
              QStringLiteral(") returning ") + key_;
    } else if (mode_ == Mode::Edit) {
        // For the fields A and B the join gives "set A=?,B=? where", followed by the key.
        sql = QStringLiteral("update ") + quotedTable() + QStringLiteral(" set ") +
              columns.join(QStringLiteral("=?,")) + QStringLiteral("=? where ") + key_ + QStringLiteral("=?");
    } else {
        throw DatabaseError("no row is being appended or edited");
    }
    Statement statement(connection_, sql);
    for (int i = 0; i < pendingValues_.size(); ++i)
        statement.bind(i + 1, pendingValues_[i]);
    // The key's mark comes after those of the values: with two values it is parameter 3.
    if (mode_ == Mode::Edit)
        statement.bind(static_cast<int>(pendingValues_.size()) + 1, firstRowKey_);
    // Only the inserts return a row, which holds the key that the new row was given.
    if (statement.step() && mode_ == Mode::Append)
        lastInsertedKey_ = statement.int64(0);
    while (statement.step()) {
    }
    // Opening again returns to browse mode, drops the pending values and finds the first row anew,
    // while lastInsertedKey_ stays. When the statement throws, this is not reached and the mode
    // and pending values remain.
    Open();
}

}  // namespace morvalen
