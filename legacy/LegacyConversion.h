#pragma once

#include <QString>
#include <functional>

namespace morvalen {

class ProgressDisplay;

// Shows the conversion's progress to the operator while the work runs (the conversion window), and
// passes on what the work throws.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void showWhile(const std::function<void(ProgressDisplay& progress)>& work) = 0;
};

enum class LegacyLogin { Accepted, Refused };

// Takes a legacy archive over for the login. The legacy file is read only by the administrator's tool in
// a child process, so that a damaged file that crashes the reader never brings the program down.
class LegacyConversion {
public:
    LegacyConversion(const QString& toolPath, ProgressWindow& window);

    // Whether the typed password opens the legacy archive. Throws ConversionFailed when the file cannot
    // be read.
    LegacyLogin checkPassword(const QString& path, const QString& typed) const;

    // Converts the legacy archive at path into an archive of ours under the same name: written beside it
    // under a temporary name, read back and compared, then put in its place, with the legacy file kept
    // under keptLegacyName. Returns that name. Throws ConversionFailed, leaving the legacy file as it was
    // and no temporary file behind.
    QString convert(const QString& path, const QString& typed);

private:
    QString toolPath_;
    ProgressWindow& window_;
};

// The free name beside path under which its legacy file is kept: "<name>-old.mdb" (the extension
// kept), else "<name>-old-2.mdb", "<name>-old-3.mdb", ...
QString keptLegacyName(const QString& path);

}  // namespace morvalen
