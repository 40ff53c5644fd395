#pragma once

#include <QPageSize>
#include <QString>
#include <functional>

class Dialogs;
class FileDialogs;
class PrintDialogs;
class QPagedPaintDevice;

// Where printed pages go: a printer chosen in the print dialog, or a PDF file chosen in a save dialog.
// `draw` paints the pages on the device, set up with the page size (see PrintedPage.h), and returns
// false when it could not.
using DrawPages = std::function<bool(QPagedPaintDevice& device)>;

// Nothing is printed when the dialog is cancelled; the dialog may change the paper.
void printPages(PrintDialogs& printDialogs, QPageSize::PageSizeId size, const DrawPages& draw);

// The file gets the extension .pdf when its name has none, and replaces a file of its name whole or not
// at all; a file that cannot be written is reported.
void savePagesAsPdf(FileDialogs& fileDialogs, Dialogs& dialogs, QPageSize::PageSizeId size,
                    const QString& title, const DrawPages& draw);
