#pragma once

#include <QList>
#include <QString>

#include "session/LocationList.h"
#include "session/SystemSettings.h"

namespace morvalen {

class Dialogs;
class FileDialogs;
class LegacyConversion;
class RememberedLocation;
class TDM;
class UpgradeRefused;
class ArchiveInUse;
class ServerUnreachable;

// The question before a legacy archive is converted, and the message when its conversion fails.
extern const QString kAskConvertLegacy;
extern const QString kLegacyConversionFailed;
// The message when an archive of ours cannot be upgraded to this program's schema.
extern const QString kUpgradeRefused;
// The message when another program holds an archive on a network folder.
extern const QString kArchiveInUse;
extern const QString kServerUnreachable;
// The message when a server archive's URI typed at login carries a password, which is not remembered.
extern const QString kPasswordNotRemembered;

// The login window's logic: choosing the database file, remembering the choice, checking the password.
class Login {
public:
    // StaysOnLogin: a legacy archive was not converted (the operator declined, or the conversion failed
    // and said so), or an archive of ours could not be upgraded or is held by another program on a
    // network folder and the message said why; the login window stays as it is.
    enum class Result { LoggedIn, WrongPassword, StaysOnLogin, ProgramEnds };

    // servers: the server archives that the location list offers by name.
    Login(TDM& dm, RememberedLocation& remembered, Dialogs& dialogs, int scrambleOffset,
          LegacyConversion& legacy, const QList<NamedServer>& servers);

    // Remembers the choice, opens the archive and compares the passwords. After a wrong password the
    // connection is closed and the message shown; when the archive cannot be opened the program ends.
    // A password still stored scrambled is stored as a hash once it has let the operator in.
    // A legacy archive is converted first, once its own password accepts the typed one and the operator
    // agrees; the login then goes on with the converted archive.
    Result logIn(const LocationChoice& location, const QString& typedPassword, const QString& Path_DB);

    // Lets the operator choose an .mdb file; a chosen file becomes the list's path and is selected.
    // False when the list stays as it was.
    bool browse(FileDialogs& fileDialogs, LocationList& list, const QString& Path_DB);

    // The exit question; true when the operator wants to leave.
    bool confirmExit();

private:
    void remember(const LocationChoice& location);
    LocationChoice opened(const LocationChoice& location) const;
    Result takeOver(const QString& legacyPath, const LocationChoice& location, const QString& typedPassword,
                    const QString& Path_DB);
    Result comparePasswords(const QString& typedPassword);
    void replaceScrambledPassword(const QString& typedPassword);
    Result wrongPassword();
    Result upgradeRefused(const UpgradeRefused& refused);
    Result archiveInUse(const ArchiveInUse& inUse);
    Result serverUnreachable(const ServerUnreachable& unreachable);

    TDM& dm_;
    RememberedLocation& remembered_;
    Dialogs& dialogs_;
    int scrambleOffset_;
    LegacyConversion& legacy_;
    QList<NamedServer> servers_;
};

// Whether the stored password (an Argon2id hash, or a legacy scrambled text) is the typed one.
// Both are compared trimmed, letter case included; an empty stored text is the empty password.
bool storedPasswordMatches(const QString& stored, const QString& typed, int scrambleOffset);

}  // namespace morvalen
