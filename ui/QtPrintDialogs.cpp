/*
 * Runs the print dialog over the active window; the choices accepted there go into the caller's
 * printer.
 */
#include "ui/QtPrintDialogs.h"

#include <QApplication>
#include <QPrintDialog>

namespace morvalen {

bool QtPrintDialogs::choosePrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace morvalen
