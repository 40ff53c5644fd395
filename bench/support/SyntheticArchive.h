#pragma once

#include <QString>

// Archives filled with made-up but realistic data for the benchmarks.

// count customers with Persian names and family names (Arabic and Persian letter forms mixed),
// telephone and 11-digit mobile numbers and national codes.
void fillCustomers(const QString& archive, int count);
