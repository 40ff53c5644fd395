#pragma once

#include <QCache>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "database/DatabaseConnection.h"

namespace morvalen {

class Statement;

// A query dataset. Its user follows one pattern: Close, SQL.clear(), append the statement text, set
// the named parameters, then Open (for a result) or ExecSQL.
//
// A result lists rows of one table ("select * from <table> ..."): Open steps through the statement once
// and keeps only each row's key, so the row count is exact at once and a result of a million rows
// stays small; the values of a row are read when it is looked at. The connection holds no statement
// open between calls, so nothing blocks other writers or keeps a transaction alive.
class Query : public QObject, private ConnectionUser {
    Q_OBJECT
public:
    explicit Query(DatabaseConnection& connection, QObject* parent = nullptr);
    ~Query() override;

    QStringList SQL;
    void setParameter(const QString& name, const QVariant& value);

    void Open();
    // The whole pattern at once: closes, takes the statement text and its parameters, and opens.
    void reopen(const QString& sql, const QVariantMap& parameters = {});
    void ExecSQL();
    // Rows that the last ExecSQL inserted, changed or deleted.
    int RowsAffected() const { return rowsAffected_; }
    // Closes the result and forgets the parameters, ready for the next statement.
    void Close();
    bool Active() const { return active_; }

    int RecordCount() const { return static_cast<int>(keys_.size()); }
    bool IsEmpty() const { return keys_.empty(); }
    // The current row, 1 for the first; 0 when there is none.
    int RecNo() const { return current_ + 1; }
    // Moves to row recNo (1-based); false, and no move, when there is no such row.
    bool setRecNo(int recNo);
    void First();
    void Next();
    void Prior();
    void Last();
    // The end-of-list mark: set by a step forward on the last row and by Last; cleared by First and Prior.
    bool Eof() const { return eof_; }

    // A field of the current row, found without regard to letter case; throws DatabaseError when the
    // result has no such field or no current row.
    QVariant FieldByName(const QString& name) const;
    int FieldCount() const { return fieldNames_.size(); }
    QString FieldName(int field) const { return fieldNames_.value(field); }
    int FieldIndex(const QString& name) const;
    // A value of any row (0-based), for views that show the whole result.
    QVariant valueAt(int row, int field) const;

signals:
    // A new result was opened, or the result was closed.
    void resultChanged();
    // The current row moved.
    void currentChanged(int recNo);

private:
    void connectionClosing() override;
    void releaseResult();
    QString text() const;
    Statement& keyStatement(const QString& sql);
    const std::vector<QVariant>& rowAt(int row) const;
    void moveTo(int row);

    DatabaseConnection& connection_;
    QVariantMap parameters_;
    bool active_ = false;
    int rowsAffected_ = 0;
    std::vector<qint64> keys_;
    QStringList fieldNames_;
    int current_ = -1;
    bool eof_ = true;
    // The statements that list keys, kept prepared by their text: a search runs the same few statements
    // on every key typed.
    QCache<QString, Statement> keyStatements_;
    std::unique_ptr<Statement> rowStatement_;
    QString rowTable_;
    mutable QCache<int, std::vector<QVariant>> rows_;
};

}  // namespace morvalen
