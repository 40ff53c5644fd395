#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QTimer>

class QTableView;

namespace morvalen {

class Query;

// Connects a grid to a query result, as a data source does: the grid shows the chosen fields of every
// row (texts trimmed, centred, under white titles), and the grid's selected row is the result's
// current row in both directions.
class DataSource : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width;
    };

    DataSource(Query& query, QList<Column> columns, QObject* parent);

    // Shows the source in a read-only grid with whole-row selection that stays visible.
    void bind(QTableView* grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void resultChanged();
    void showResult();
    void showCurrentRow();

    Query& query_;
    QList<Column> columns_;
    QList<int> fieldIndexes_;
    int shownRows_ = 0;
    QTimer closedResult_;  // empties the grid for a result that stays closed
    QTableView* grid_ = nullptr;
};

}  // namespace morvalen
