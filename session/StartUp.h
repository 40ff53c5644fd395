#pragma once

#include <QDate>
#include <QString>

#include "ProgramVersion.h"
#include "session/Installation.h"
#include "session/LocationList.h"
#include "session/SessionValues.h"

namespace morvalen {

class RememberedLocation;

// The version of this release, set by the build from the project's version.
inline const QString programVersion = QStringLiteral(MORVALEN_VERSION);

// Whether errors that escape an event handler are shown: only when the marker file lies in the
// installation's data folder (never the working folder).
bool errorsAreShown(const QString& dataFolder);

// The start-up preparation that every platform needs, in order: the version, the program and database
// folders, today's solar date and year, and the stale lock files of the database folder.
void prepareSession(SessionValues& session, const Installation& installation, const QDate& today);

// The date text yyyy/mm/dd of a solar date, each part of one character preceded by "0".
QString dateText(int year, int month, int day);

// Offers the remembered location in the list, which offers the server archives already. A remembered value of
// the wrong type throws WrongSettingType after what came before it was applied.
void offerRememberedLocation(const RememberedLocation& remembered, LocationList& list);

}  // namespace morvalen
