#include "ui/PrintOutput.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "print/PrintedPage.h"
#include "seams/Dialogs.h"
#include "seams/FileDialogs.h"
#include "seams/PrintDialogs.h"

namespace {

QString withPdfExtension(const QString& path) {
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
        return path;
    return path + QStringLiteral(".pdf");
}

}  // namespace

void printPages(PrintDialogs& printDialogs, QPageSize::PageSizeId size, const DrawPages& draw) {
    QPrinter printer(QPrinter::HighResolution);
    PrintedPage::setUp(printer, size);
    if (printDialogs.choosePrinter(printer))
        draw(printer);
}

void savePagesAsPdf(FileDialogs& fileDialogs, Dialogs& dialogs, QPageSize::PageSizeId size,
                    const QString& title, const DrawPages& draw) {
    const QString chosen = fileDialogs.saveFile(QStringLiteral("PDF|*.pdf"));
    if (chosen.isEmpty())
        return;
    QSaveFile file(withPdfExtension(chosen));
    bool drawn = false;
    if (file.open(QIODevice::WriteOnly)) {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        PrintedPage::setUp(writer, size);
        drawn = draw(writer);
    }
    if (!drawn || !file.commit())
        dialogs.inform(QStringLiteral("خطا در ذخيره سازي"));
}
