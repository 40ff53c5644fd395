#pragma once

#include "ui/FileDialogs.h"

// File dialogs of the program. Filters come as "description|pattern|description|pattern".
class QtFileDialogs : public FileDialogs {
public:
    QString openFile(const QString& filter, const QString& initialPath) override;
    QString saveFile(const QString& filter) override;
};

// "desc|*.a|desc2|*.b" as Qt's "desc (*.a);;desc2 (*.b)".
QString qtFileFilter(const QString& filter);
