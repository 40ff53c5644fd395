#pragma once

#include <sqlite3.h>
#include <QString>
#include <initializer_list>
#include <vector>

// What a search-as-you-type costs at least: its prefix statements ("select rowid from ... like ?") on
// a connection of their own to the archive, prepared once beforehand, then bound to the typed text and
// stepped through every row bare, in order until one finds rows.
class BareCascade {
public:
    BareCascade(const QString& archive, std::initializer_list<const char*> statements);
    ~BareCascade();
    BareCascade(const BareCascade&) = delete;
    BareCascade& operator=(const BareCascade&) = delete;

    // Milliseconds for one search.
    double searchMs(const QString& typed);

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
};

double median(std::vector<double> times);
