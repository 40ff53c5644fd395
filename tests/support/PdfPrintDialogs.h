#pragma once

#include <QPrinter>
#include <QString>

#include "seams/PrintDialogs.h"

using namespace morvalen;

// Stands in for the system's print dialog: the printer chosen writes a PDF file to `outputPath`; with no
// path the dialog is cancelled. Records the paper the dialog was opened with.
class PdfPrintDialogs : public PrintDialogs {
public:
    bool choosePrinter(QPrinter& printer) override {
        ++opened;
        paper = printer.pageLayout().pageSize().id();
        if (outputPath.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputPath);
        return true;
    }

    QString outputPath;
    int opened = 0;
    QPageSize::PageSizeId paper = QPageSize::Custom;
};
