/*
 * Opens Qt's file dialogs over the active window, with the caller's filter first put into Qt's
 * form. A cancelled dialog gives an empty result, which callers such as savePagesAsPdf test for.
 */
#include "ui/QtFileDialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace morvalen {

QString qtFileFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes descriptions and patterns in pairs: "A|*.a;*.b" gives "A (*.a *.b)". A last part
    // without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString QtFileDialogs::openFile(const QString& filter, const QString& initialPath) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), initialPath,
                                        qtFileFilter(filter));
}

QStringList QtFileDialogs::openFiles(const QString& filter, const QString& initialPath) {
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), QString(), initialPath,
                                         qtFileFilter(filter));
}

QString QtFileDialogs::saveFile(const QString& filter) {
    // An existing file's name is returned without a question about replacing it; savePagesAsPdf
    // may still change the name, from "a" to "a.pdf".
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), QString(),
                                        qtFileFilter(filter), nullptr, QFileDialog::DontConfirmOverwrite);
}

}  // namespace morvalen
