#pragma once

#include <QByteArray>
#include <QString>

// Gives every picture record of the archive the same stored preview, of a picture of width x height.
void fillPreviews(const QString& archive, const QByteArray& preview, int width, int height);
