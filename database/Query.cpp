/*
 * Runs a statement text with named parameters and walks its result by row number. Open rewrites
 * "select *" into a select of the row key and stores the keys; a second statement then fetches one
 * row by its key when a value is asked for, and a cache keeps recent rows. The cursor is an index
 * into the keys, moved through moveTo, which signals each move. releaseResult drops everything
 * that belongs to one result, while prepared statements outlive it until connectionClosing.
 */
#include "database/Query.h"

#include <QRegularExpression>

#include "database/DatabaseError.h"
#include "database/Statement.h"

namespace morvalen {

namespace {

// Counted in rows: each cached row costs 1, and the least recently used go first.
constexpr int cachedRows = 1024;
constexpr int keptKeyStatements = 16;

// Splits "select * from <table> <rest>" into the table and the rest.
struct ResultShape {
    QString table;
    QString rest;
};

// "select * from Image_info where ID=:P1" gives the table "Image_info" and the rest " where
// ID=:P1", leading space included. The dot has to match line breaks, since text() joins the lines
// of SQL with them.
ResultShape shapeOf(const QString& sql) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+("[^"]+"|\[[^\]]+\]|\w+)(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(sql);
    if (!match.hasMatch())
        throw DatabaseError(("a result lists the rows of one table: " + sql).toStdString());
    return {match.captured(1), match.captured(2)};
}

}  // namespace

Query::Query(DatabaseConnection& connection, QObject* parent)
    : QObject(parent), connection_(connection), keyStatements_(keptKeyStatements), rows_(cachedRows) {
    connection_.attach(this);
}

Query::~Query() {
    connection_.detach(this);
}

void Query::setParameter(const QString& name, const QVariant& value) {
    // Names bind without regard to case, so ":p1" of an earlier statement is the same parameter as ":P1".
    parameters_.removeIf([&name](QVariantMap::iterator parameter) {
        return parameter.key().compare(name, Qt::CaseInsensitive) == 0;
    });
    parameters_.insert(name, value);
}

QString Query::text() const {
    return SQL.join(QLatin1Char('\n'));
}

void Query::Open() {
    releaseResult();
    const ResultShape shape = shapeOf(text());
    const QString key = connection_.rowKeyOf(shape.table);
    Statement& keys =
        keyStatement(QStringLiteral("select ") + key + QStringLiteral(" from ") + shape.table + shape.rest);
    keys.bind(parameters_);
    while (keys.step())
        keys_.push_back(keys.int64(0));
    // Ends the read, so that the kept statement does not stay open on the connection.
    keys.reset();
    // The statement that reads a row serves every result of the same table, as in a search cascade.
    if (!rowStatement_ || rowTable_ != shape.table) {
        rowStatement_ = std::make_unique<Statement>(connection_, QStringLiteral("select * from ") +
                                                                     shape.table + QStringLiteral(" where ") +
                                                                     key + QStringLiteral("=?"));
        rowTable_ = shape.table;
    }
    // The names come from the prepared statement, so an empty result has its fields too.
    for (int column = 0; column < rowStatement_->columnCount(); ++column)
        fieldNames_ << rowStatement_->columnName(column);
    active_ = true;
    current_ = keys_.empty() ? -1 : 0;
    eof_ = keys_.empty();
    emit resultChanged();
}

// The cache owns the statement, so the reference holds only until later texts push it out or
// connectionClosing clears the cache. A kept statement is reset first, as an earlier run may have
// stopped midway.
Statement& Query::keyStatement(const QString& sql) {
    if (Statement* kept = keyStatements_.object(sql)) {
        kept->reset();
        return *kept;
    }
    auto prepared = std::make_unique<Statement>(connection_, sql);
    Statement& kept = *prepared;
    keyStatements_.insert(sql, prepared.release());
    return kept;
}

void Query::reopen(const QString& sql, const QVariantMap& parameters) {
    Close();
    SQL.clear();
    SQL << sql;
    parameters_ = parameters;
    Open();
}

void Query::ExecSQL() {
    releaseResult();
    Statement statement(connection_, text());
    statement.bind(parameters_);
    // Stepped to the end, since a statement may return rows and the count is read after it has
    // finished.
    while (statement.step()) {
    }
    rowsAffected_ = statement.changedRows();
}

void Query::Close() {
    releaseResult();
    parameters_.clear();
}

void Query::releaseResult() {
    const bool wasActive = active_;
    active_ = false;
    keys_.clear();
    keys_.shrink_to_fit();
    fieldNames_.clear();
    rows_.clear();
    current_ = -1;
    eof_ = true;
    // Emitted last, so that listeners already find the result closed, and not at all when none was
    // open.
    if (wasActive)
        emit resultChanged();
}

// Statements belong to the connection and must go before it does. rowTable_ may keep its name, as
// Open also checks that rowStatement_ exists.
void Query::connectionClosing() {
    releaseResult();
    keyStatements_.clear();
    rowStatement_.reset();
}

bool Query::setRecNo(int recNo) {
    if (recNo < 1 || recNo > RecordCount())
        return false;
    eof_ = false;
    moveTo(recNo - 1);
    return true;
}

void Query::First() {
    eof_ = keys_.empty();
    if (!keys_.empty())
        moveTo(0);
}

void Query::Next() {
    // On the last of three rows current_ is 2 and 3 < 3 fails: the row stays current and only the
    // mark is set.
    if (current_ + 1 < RecordCount())
        moveTo(current_ + 1);
    else
        eof_ = true;
}

void Query::Prior() {
    if (!keys_.empty())
        eof_ = false;
    if (current_ > 0)
        moveTo(current_ - 1);
}

void Query::Last() {
    // Set before the move, so that listeners of currentChanged already see it.
    eof_ = true;
    if (!keys_.empty())
        moveTo(RecordCount() - 1);
}

// Does not check the row; callers pass an index within keys_.
void Query::moveTo(int row) {
    current_ = row;
    emit currentChanged(RecNo());
}

int Query::FieldIndex(const QString& name) const {
    for (int field = 0; field < fieldNames_.size(); ++field)
        if (fieldNames_[field].compare(name, Qt::CaseInsensitive) == 0)
            return field;
    return -1;
}

QVariant Query::FieldByName(const QString& name) const {
    const int field = FieldIndex(name);
    if (field < 0)
        throw DatabaseError(("no field " + name).toStdString());
    if (current_ < 0)
        throw DatabaseError("the result has no current row");
    return rowAt(current_)[static_cast<size_t>(field)];
}

QVariant Query::valueAt(int row, int field) const {
    if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount())
        return QVariant();
    return rowAt(row)[static_cast<size_t>(field)];
}

// The reference lasts until the cache drops the row, so callers copy the value out at once. Values
// are as of the first look at the row, not of Open.
const std::vector<QVariant>& Query::rowAt(int row) const {
    if (const std::vector<QVariant>* cached = rows_.object(row))
        return *cached;
    // A row deleted since the result was opened reads as empty values.
    auto values = std::make_unique<std::vector<QVariant>>(static_cast<size_t>(FieldCount()));
    rowStatement_->bind(1, keys_[static_cast<size_t>(row)]);
    if (rowStatement_->step())
        for (int field = 0; field < FieldCount(); ++field)
            (*values)[static_cast<size_t>(field)] = rowStatement_->value(field);
    rowStatement_->reset();
    const std::vector<QVariant>* kept = values.get();
    rows_.insert(row, values.release());
    return *kept;
}

}  // namespace morvalen
