#pragma once

#include <QStringList>
#include <QVariant>
#include <vector>

#include "database/DatabaseConnection.h"

namespace morvalen {

// A table dataset: opened over a whole table, it appends new rows or edits its first row (the row it
// is on after opening). Set the fields of a started row by name, then Post.
class Table final : private ConnectionUser {
public:
    explicit Table(DatabaseConnection& connection);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    QString TableName;

    void Open();
    void Close();
    bool Active() const { return active_; }
    bool IsEmpty() const { return firstRowKey_ < 0; }

    // A field of the first row; null when the table has no row.
    QVariant FieldByName(const QString& name) const;

    void Append();
    void Edit();
    void setField(const QString& name, const QVariant& value);
    void Post();
    // The key of the row that the last Post inserted.
    qint64 lastInsertedKey() const { return lastInsertedKey_; }

private:
    enum class Mode { Browse, Append, Edit };
    void connectionClosing() override;
    QString quotedTable() const;
    const std::vector<QVariant>& firstRow() const;

    DatabaseConnection& connection_;
    bool active_ = false;
    Mode mode_ = Mode::Browse;
    QString key_;  // the column that keys the table's rows
    qint64 firstRowKey_ = -1;
    QStringList fieldNames_;
    mutable std::vector<QVariant> firstRow_;
    QStringList pendingNames_;
    QVariantList pendingValues_;
    qint64 lastInsertedKey_ = -1;
};

}  // namespace morvalen
