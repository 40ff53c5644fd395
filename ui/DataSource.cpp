#include "ui/DataSource.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include "database/Query.h"
#include "database/TrimmedText.h"

namespace morvalen {

DataSource::DataSource(Query& query, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), query_(query), columns_(std::move(columns)) {
    connect(&query_, &Query::resultChanged, this, &DataSource::resultChanged);
    connect(&query_, &Query::currentChanged, this, &DataSource::showCurrentRow);
    closedResult_.setSingleShot(true);
    closedResult_.setInterval(0);
    connect(&closedResult_, &QTimer::timeout, this, &DataSource::showResult);
    showResult();
}

void DataSource::bind(QTableView* grid) {
    grid_ = grid;
    grid->setModel(this);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView { background-color: white; } QHeaderView::section { background-color: white; }"));
    for (int column = 0; column < columns_.size(); ++column)
        grid->setColumnWidth(column, columns_[column].width);
    // The selection stays visible when the grid loses the focus.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    grid->setPalette(palette);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() + 1 != query_.RecNo())
                    query_.setRecNo(current.row() + 1);
            });
    showCurrentRow();
}

// "Close, set the text, open" shows only the new result: a closed result empties the grid once control
// returns to the event loop, and only if no new result has opened by then. Emptying the grid and
// choosing its row again at every step of a search would cost more than the search itself.
void DataSource::resultChanged() {
    if (query_.Active()) {
        closedResult_.stop();
        showResult();
    } else {
        closedResult_.start();
    }
}

void DataSource::showResult() {
    QList<int> fieldIndexes;
    for (const Column& column : columns_)
        fieldIndexes << query_.FieldIndex(column.field);
    // An empty result after an empty one changes nothing on screen, as in the steps of a search
    // cascade that find nothing.
    if (shownRows_ == 0 && query_.RecordCount() == 0) {
        fieldIndexes_ = fieldIndexes;
        return;
    }
    beginResetModel();
    fieldIndexes_ = fieldIndexes;
    shownRows_ = query_.RecordCount();
    endResetModel();
    showCurrentRow();
}

void DataSource::showCurrentRow() {
    if (!grid_ || query_.RecNo() < 1)
        return;
    const QModelIndex current = index(query_.RecNo() - 1, 0);
    // A grid that allows several rows keeps its selection while its current row is the result's.
    if (grid_->currentIndex().row() != current.row() || !grid_->selectionModel()->hasSelection())
        grid_->setCurrentIndex(current);
    grid_->scrollTo(current);
}

int DataSource::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int DataSource::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSource::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole)
        return Qt::AlignCenter;
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return trimmedText(query_.valueAt(index.row(), fieldIndexes_.value(index.column(), -1)).toString());
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return Qt::AlignCenter;
    if (role == Qt::DisplayRole)
        return columns_.value(section).title;
    return {};
}

}  // namespace morvalen
