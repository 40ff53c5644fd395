#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace morvalen {

// What a conversion wrote into one table of the new archive: its row count and the TableDigest of its
// content. The verification must find the same when it reads the archive back.
struct TableSummary {
    QString table;
    qint64 rows = 0;
    QByteArray digest;

    friend bool operator==(const TableSummary&, const TableSummary&) = default;
};

using ConversionSummary = std::vector<TableSummary>;

}  // namespace morvalen
