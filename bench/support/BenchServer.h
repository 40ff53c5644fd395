#pragma once

#include <QString>

// Benchmarks of server archives run beside the throwaway cluster of scripts/with-postgres.sh, which
// names its maintenance database in MORVALEN_TEST_POSTGRES (over TCP: MORVALEN_TEST_POSTGRES_TCP).

// A fresh, empty database of the given name on the cluster, dropped when it goes.
class BenchDatabase {
public:
    BenchDatabase(const QString& maintenanceUri, const QString& name);
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    const QString& uri() const { return uri_; }

private:
    QString maintenanceUri_;
    QString name_;
    QString uri_;
};
