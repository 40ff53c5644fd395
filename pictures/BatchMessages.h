#pragma once

#include <QString>

#include "pictures/PictureBatch.h"

namespace morvalen {

// What the operator reads about a batch of pictures being filed.

// The progress bar's text: the file's name and its count.
QString filingText(const QString& path, int number, int count);

QString skipText(SkipReason reason);

// The closing message: how many were filed, whether the filing was stopped, and each skipped file's name
// with its reason, one a line.
QString outcomeText(const BatchOutcome& outcome);

}  // namespace morvalen
