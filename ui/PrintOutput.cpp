/*
 * Runs a caller's drawing function on a worker thread and sends its pages to a printer or a PDF
 * file. Both commands set the paper size on the device before drawAside starts the work, and
 * drawAside returns only when the drawing has ended.
 */
#include "ui/PrintOutput.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFuture>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include "pictures/PictureWorkers.h"
#include "print/PrintedPage.h"
#include "seams/Dialogs.h"
#include "seams/FileDialogs.h"
#include "seams/PrintDialogs.h"
#include "ui/BusyLoop.h"

namespace morvalen {

namespace {

// "a.PDF" stays as it is, while "a.v2" becomes "a.v2.pdf": another extension is kept and added to.
QString withPdfExtension(const QString& path) {
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
        return path;
    return path + QStringLiteral(".pdf");
}

// A sheet of hundreds of previews takes a second or two.
bool drawAside(const PrintCommand& command, const DrawPages& draw, QPagedPaintDevice& device) {
    QFuture<bool> drawing = QtConcurrent::run(&pictureWorkers(), [&draw, &device] { return draw(device); });
    QEventLoop loop;
    drawing.then(&loop, [&loop](bool) { loop.quit(); });
    // A quit() that came before the loop runs would be lost, so work already finished must not
    // enter the loop.
    if (!drawing.isFinished())
        runBusy(loop, command.window, command.caption);
    return drawing.result();
}

}  // namespace

void printPages(PrintDialogs& printDialogs, const PrintCommand& command, const DrawPages& draw) {
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that paper chosen there is not overwritten.
    PrintedPage::setUp(printer, command.size);
    if (printDialogs.choosePrinter(printer))
        drawAside(command, draw, printer);
}

void savePagesAsPdf(FileDialogs& fileDialogs, Dialogs& dialogs, const PrintCommand& command,
                    const QString& title, const DrawPages& draw) {
    const QString chosen = fileDialogs.saveFile(QStringLiteral("PDF|*.pdf"));
    if (chosen.isEmpty())
        return;
    QSaveFile file(withPdfExtension(chosen));
    bool drawn = false;
    // A file that does not open leaves drawn false and so ends in the same message as a failed
    // drawing. The block also ends the writer's life before commit() closes its file.
    if (file.open(QIODevice::WriteOnly)) {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        PrintedPage::setUp(writer, command.size);
        drawn = drawAside(command, draw, writer);
    }
    // After a failed drawing commit() is not reached, and QSaveFile then discards what was
    // written.
    if (!drawn || !file.commit())
        dialogs.inform(QStringLiteral("خطا در ذخيره سازي"));
}

}  // namespace morvalen
