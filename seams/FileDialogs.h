#pragma once

#include <QString>
#include <QStringList>

namespace morvalen {

// File choices go through this seam, so that tests can answer them without a real dialog. A filter is
// written either as "description|patterns|..." or in Qt's form, "description (patterns);;...".
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // An open-file dialog; the chosen path, or an empty text when cancelled.
    virtual QString openFile(const QString& filter, const QString& initialPath) = 0;
    // The same dialog, where several files can be chosen; none when cancelled.
    virtual QStringList openFiles(const QString& filter, const QString& initialPath) = 0;
    // A save dialog that starts with no folder and no name and never asks before overwriting;
    // the chosen path, or an empty text when cancelled.
    virtual QString saveFile(const QString& filter) = 0;
};

}  // namespace morvalen
