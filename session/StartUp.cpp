/*
 * Prepares the shared session values and the location list at start-up. The solar date yields the
 * year text, which in turn names one of the lock files removed, so the date has to be set first.
 */
#include "session/StartUp.h"

#include <QFile>

#include "session/RememberedLocation.h"
#include "solar/SolarDate.h"

namespace morvalen {

namespace {

// 7 becomes "07"; longer numbers such as 1403 pass unchanged.
QString twoDigits(int value) {
    const QString text = QString::number(value);
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

}  // namespace

bool errorsAreShown(const QString& dataFolder) {
    return QFile::exists(dataFolder + QStringLiteral("quenbrook.txt"));
}

QString dateText(int year, int month, int day) {
    return twoDigits(year) + QLatin1Char('/') + twoDigits(month) + QLatin1Char('/') + twoDigits(day);
}

void prepareSession(SessionValues& session, const Installation& installation, const QDate& today) {
    session.ver = programVersion;
    session.PathProgram = installation.programFolder;
    session.Path_DB = installation.dataFolder + QStringLiteral("DataBase/");
    Tsolardatetype now;
    shamsi_now(now, today);
    session.DDate = dateText(now.year, now.month, now.day);
    // Relies on a year of four digits: "1403/07/05" gives "1403".
    session.Sal = session.DDate.left(4);
    // Lock files that a crashed run of the legacy engine may have left behind.
    QFile::remove(session.Path_DB + session.Sal + QStringLiteral(".ldb"));
    QFile::remove(session.Path_DB + QStringLiteral("index.ldb"));
}

// A remembered server name selects that server; any other remembered text becomes the path.
void offerRememberedLocation(const RememberedLocation& remembered, LocationList& list) {
    const std::optional<QString> text = remembered.path();
    if (text && !list.isServer(*text))
        list.setPath(*text);
    const std::optional<int> index = remembered.index();
    if (!index)
        return;
    // The search starts at 1 to skip the fixed first entry, and runs after setPath so that it sees
    // the updated list. Text not found gives -1, as does any index other than 0 without a usable
    // path.
    if (*index == 1 && text)
        list.select(static_cast<int>(list.items.indexOf(*text, 1)));
    else
        list.select(*index == 0 ? 0 : -1);
}

}  // namespace morvalen
