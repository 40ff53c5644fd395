#pragma once

#include <QString>

#include "session/LocationList.h"

class Dialogs;
class FileDialogs;
class RememberedLocation;
class TDM;

// The login window's logic: choosing the database file, remembering the choice, checking the password.
class Login {
public:
    enum class Result { LoggedIn, WrongPassword, ProgramEnds };

    Login(TDM& dm, RememberedLocation& remembered, Dialogs& dialogs, int scrambleOffset);

    // Remembers the choice, opens the archive and compares the passwords. After a wrong password the
    // connection is closed and the message shown; when the archive cannot be opened the program ends.
    Result logIn(const LocationChoice& location, const QString& typedPassword, const QString& Path_DB);

    // Lets the operator choose an .mdb file; a chosen file becomes item 1 of the list and is selected.
    // False when the list stays as it was.
    bool browse(FileDialogs& fileDialogs, LocationList& list, const QString& Path_DB);

    // The exit question; true when the operator wants to leave.
    bool confirmExit();

private:
    TDM& dm_;
    RememberedLocation& remembered_;
    Dialogs& dialogs_;
    int scrambleOffset_;
};

// Whether the stored password (an Argon2id hash, or a legacy scrambled text) is the typed one.
// Both are compared trimmed, letter case included; an empty stored text is the empty password.
bool storedPasswordMatches(const QString& stored, const QString& typed, int scrambleOffset);
