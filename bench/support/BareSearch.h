#pragma once

#include <sqlite3.h>
#include <QString>
#include <initializer_list>
#include <vector>

// What a search-as-you-type costs at least: its prefix statements on the folded columns of one table,
// prepared and stepped through every row bare, in order until one finds rows. Milliseconds.
double bareCascadeMs(sqlite3* db, const char* table, std::initializer_list<const char*> columns,
                     const QString& typed);

double median(std::vector<double> times);
