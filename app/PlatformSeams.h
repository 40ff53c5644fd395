#pragma once

#include "app/Program.h"
#include "backup/Volumes.h"
#include "session/InputLanguage.h"
#include "ui/MessageDialogs.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtPrintDialogs.h"

namespace morvalen {

// The real seams of a run on this machine: where its files are, message boxes, file dialogs, the
// keyboard layout, the mounted volumes and the print dialog.
struct PlatformSeams {
    MessageDialogs dialogs{programCaption};
    QtFileDialogs fileDialogs;
    XkbInputLanguage inputLanguage;
    SystemVolumes volumes;
    QtPrintDialogs printDialogs;

    Environment environment(const QString& programFolder, const QDate& today) {
        return {findInstallation(programFolder),
                today,
                dialogs,
                fileDialogs,
                inputLanguage,
                volumes,
                printDialogs};
    }
};

}  // namespace morvalen
