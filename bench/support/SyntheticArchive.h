#pragma once

#include <QByteArray>
#include <QString>

// Archives filled with made-up but realistic data for the benchmarks.

// count customers with Persian names and family names (Arabic and Persian letter forms mixed),
// telephone and 11-digit mobile numbers and national codes.
void fillCustomers(const QString& archive, int count);

// count picture records of one customer, all dated in 1400 and holding the same blob in table "1400".
void fillPictures(const QString& archive, qint64 customer, int count, const QByteArray& blob);

// count picture records spread over 2,000 customers, dated between 1395 and 1405, with descriptions
// of a few Persian words and a number, each with a tiny blob in its year's table.
void fillPictureRecords(const QString& archive, int count, const QByteArray& tinyBlob);
