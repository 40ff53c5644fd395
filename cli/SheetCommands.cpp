/*
 * Writes a customer's pictures as a PDF contact sheet. The arguments are checked first, then the
 * archive is read into a Sheet, and only after that is the output file opened. Pages are drawn
 * into a QSaveFile, so a file already at the target path is replaced only by the commit at the
 * end.
 */
#include "cli/SheetCommands.h"

#include <QFont>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextStream>

#include "cli/ArchiveArgument.h"
#include "cli/Console.h"
#include "cli/OpenArchive.h"
#include "cli/ToolInstallation.h"
#include "database/CustomerPictures.h"
#include "database/DatabaseError.h"
#include "print/ContactSheet.h"
#include "print/PrintedPage.h"
#include "print/SheetPictures.h"
#include "session/StartUp.h"
#include "solar/SolarDate.h"

namespace morvalen {

namespace {

const QString kCommand = QStringLiteral("contact-sheet");

QString today() {
    Tsolardatetype now;
    shamsi_now(now);
    return dateText(now.year, now.month, now.day);
}

// The program's default window font; the tool loads no font of its own.
QFont sheetFont() {
    return QFont(QStringLiteral("Noto Sans Arabic"));
}

struct Sheet {
    SheetHeader header;
    QList<SheetPicture> pictures;
};

// The OpenArchive lives only as long as this call, so drawing and writing work from the returned
// Sheet alone.
Sheet sheetOf(const QString& archiveName, qint64 customerId) {
    OpenArchive archive(archiveName);
    DatabaseConnection& connection = archive.dm.ADOConnection1;
    const std::optional<QString> name = customerName(connection, customerId);
    if (!name)
        throw RecordGone(QStringLiteral("no customer has the id %1").arg(customerId).toStdString());
    return {{*name, today()}, sheetPictures(connection, picturesOf(connection, customerId))};
}

}  // namespace

int runContactSheetCommand(const QStringList& args) {
    const QString synopsis = kCommand + QStringLiteral(" ARCHIVE CUSTOMER_ID OUT.pdf");
    if (args.size() != 3)
        return usage(synopsis);
    bool isNumber = false;
    const qint64 customerId = args[1].toLongLong(&isNumber);
    // "12a" or a value beyond 64 bits leaves isNumber false; "0" and "-3" parse but fail the range
    // test.
    if (!isNumber || customerId <= 0)
        return usage(synopsis + QStringLiteral(" (CUSTOMER_ID is a number)"));
    Sheet sheet;
    try {
        sheet = sheetOf(archiveNamed(args[0]), customerId);
    } catch (const DatabaseError& e) {
        return failure(kCommand, QString::fromUtf8(e.what()));
    }
    QSaveFile file(args[2]);
    if (!file.open(QIODevice::WriteOnly))
        return failure(kCommand,
                       QStringLiteral("cannot write ") + args[2] + QStringLiteral(": ") + file.errorString());
    int pages = 0;
    {
        QPdfWriter writer(&file);
        writer.setTitle(sheet.header.customerName);
        // The page is set up before anything is drawn, because QPdfWriter applies a new page size
        // only from the next page on. SettingsRefused from toolSettings() passes through to main,
        // and the uncommitted file is discarded.
        PrintedPage::setUp(writer, toolSettings().pageSize);
        pages = printContactSheet(writer, sheet.header, sheet.pictures, sheetFont());
    }
    // Zero pages skips the commit, so the target stays as it was.
    if (pages == 0 || !file.commit())
        return failure(kCommand, QStringLiteral("cannot write ") + args[2]);
    out() << "wrote " << sheet.pictures.size() << " pictures of customer " << customerId << " on " << pages
          << " pages to " << args[2] << Qt::endl;
    return 0;
}

}  // namespace morvalen
