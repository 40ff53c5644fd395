#pragma once

#include <QPageSize>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace morvalen {

class Dialogs;
class FileDialogs;
class PrintDialogs;

// Where printed pages go: a printer chosen in the print dialog, or a PDF file chosen in a save dialog.
// `draw` paints the pages on the device, set up with the page size (see PrintedPage.h), and returns
// false when it could not. It decodes pictures, so it runs on a worker thread while a busy bar over the
// window keeps the windows painted; it must not touch what that thread does not own.
using DrawPages = std::function<bool(QPagedPaintDevice& device)>;

// The window a command is given in, its caption (which titles the busy bar), and the paper.
struct PrintCommand {
    QWidget* window = nullptr;
    QString caption;
    QPageSize::PageSizeId size = QPageSize::A4;
};

// Nothing is printed when the dialog is cancelled; the dialog may change the paper.
void printPages(PrintDialogs& printDialogs, const PrintCommand& command, const DrawPages& draw);

// The file gets the extension .pdf when its name has none, and replaces a file of its name whole or not
// at all; a file that cannot be written is reported. The title names the document.
void savePagesAsPdf(FileDialogs& fileDialogs, Dialogs& dialogs, const PrintCommand& command,
                    const QString& title, const DrawPages& draw);

}  // namespace morvalen
