#pragma once

#include <QStringList>

namespace morvalen {

// Commands for legacy Access archives and for checking archives. args are the command's own arguments
// (after its name). Messages go to standard error; the exit status is 0 on success, 1 on failure, 2 on
// wrong usage, and 3 when the typed password does not open the legacy archive.
//
// The typed login password is given as --password TEXT, or with --password-stdin as the first line of
// standard input, where other users of the machine cannot read it (the program itself passes it so).

// import LEGACY.mdb NEW.mdb (--password TEXT | --password-stdin): once the typed password opens the
// legacy archive (checked as the legacy program did, with the settings' scramble offset when they name
// one), writes a new archive NEW.mdb holding all of it, with the password stored as a hash, builds the
// preview of every picture record, then reads it back and compares. Prints its progress, one line per table
// ("table ROWS DIGEST NAME") and "done". Never replaces an existing NEW.mdb; on failure removes the one it
// began. Only reads the legacy file.
int runImportCommand(const QStringList& args);

// legacy-password LEGACY.mdb (--password TEXT | --password-stdin): prints "done" when the typed
// password opens the legacy archive; status 3 when it does not.
int runLegacyPasswordCommand(const QStringList& args);

// check ARCHIVE: prints the archive's schema version, how many picture records have no preview when
// some have none, then what is wrong in it, one line each (see archiveProblems); status 0 only when
// all is well. Only reads the archive.
int runCheckCommand(const QStringList& args);

}  // namespace morvalen
