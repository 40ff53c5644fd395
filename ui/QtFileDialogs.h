#pragma once

#include "seams/FileDialogs.h"

namespace morvalen {

// File dialogs of the program.
class QtFileDialogs : public FileDialogs {
public:
    QString openFile(const QString& filter, const QString& initialPath) override;
    QStringList openFiles(const QString& filter, const QString& initialPath) override;
    QString saveFile(const QString& filter) override;
};

// A filter as Qt's dialogs take it: "desc|*.a|desc2|*.b" becomes "desc (*.a);;desc2 (*.b)"; a filter
// without "|" is already in Qt's form and stays as it is.
QString qtFileFilter(const QString& filter);

}  // namespace morvalen
