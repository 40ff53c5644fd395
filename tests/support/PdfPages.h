#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

// A PDF file as poppler's tools read it.

inline QString popplerOutput(const QString& tool, const QStringList& args) {
    QProcess process;
    process.start(tool, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text as it was written: poppler gives Arabic letters in their shaped forms, between direction marks.
inline QString asWritten(const QString& extracted) {
    static const QRegularExpression marks(QStringLiteral("[\u200E\u200F\u202A-\u202E]"));
    return extracted.normalized(QString::NormalizationForm_KC).remove(marks);
}

// Its text, page after page, or from the page given on.
inline QString pdfText(const QString& pdf, int firstPage = 1) {
    return asWritten(
        popplerOutput(QStringLiteral("pdftotext"),
                      {QStringLiteral("-f"), QString::number(firstPage), pdf, QStringLiteral("-")}));
}

inline int pdfPageCount(const QString& pdf) {
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    return pages.match(popplerOutput(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

// One page drawn at a resolution; null when it cannot be.
inline QImage pdfPage(const QString& pdf, int page, int dotsPerInch) {
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    popplerOutput(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-f"),
                   QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}
