#include "session/Login.h"

#include "database/ActivityLog.h"
#include "database/DatabaseError.h"
#include "database/Engine.h"
#include "database/PasswordHash.h"
#include "database/SchemaVersion.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "legacy/ArchiveConversion.h"
#include "legacy/LegacyConversion.h"
#include "legacy/PasswordScrambler.h"
#include "seams/Dialogs.h"
#include "seams/FileDialogs.h"
#include "session/LoginPassword.h"
#include "session/RememberedLocation.h"

namespace morvalen {

const QString kAskConvertLegacy = QStringLiteral(
    "اين ديتابيس مربوط به نسخه قديمي برنامه است. آيا ميخواهيد آن را به ديتابيس جديد تبديل كنيد؟ فايل قديمي "
    "با نام ديگري در همان پوشه نگه داشته ميشود.");
const QString kLegacyConversionFailed =
    QStringLiteral("تبديل ديتابيس انجام نشد و فايل قديمي بدون تغيير باقي ماند.");
const QString kUpgradeRefused =
    QStringLiteral("اين ديتابيس با اين نسخه برنامه باز نميشود و بدون تغيير باقي ماند.");
const QString kArchiveInUse = QStringLiteral(
    "اين ديتابيس در پوشه اشتراكي شبكه است و برنامه ديگري آن را باز كرده است. پس از بستن آن برنامه دوباره "
    "وارد "
    "شويد.");

const QString kServerUnreachable = QStringLiteral(
    "اتصال به سرور ديتابيس برقرار نشد. شبكه و روشن بودن سرور را بررسي كنيد و دوباره وارد شويد.");

// The file name is isolated left to right, or the right-to-left line would show its dot at its end.
const QString kPasswordNotRemembered = QStringLiteral(
    "آدرس سرور كلمه عبور دارد و به خاطر سپرده نميشود. كلمه عبور را در فايل كلمه عبور سرور "
    "(\u2066.pgpass\u2069) "
    "نگه داريد و آدرس را بدون آن وارد كنيد.");

bool storedPasswordMatches(const QString& stored, const QString& typed, int scrambleOffset) {
    const QString storedText = trimmedText(stored);
    const QString typedText = trimmedText(typed);
    if (isPasswordHash(storedText))
        return verifyPassword(storedText, typedText);
    return DeCode(storedText, scrambleOffset) == typedText;
}

Login::Login(TDM& dm, RememberedLocation& remembered, Dialogs& dialogs, int scrambleOffset,
             LegacyConversion& legacy, const QList<NamedServer>& servers)
    : dm_(dm),
      remembered_(remembered),
      dialogs_(dialogs),
      scrambleOffset_(scrambleOffset),
      legacy_(legacy),
      servers_(servers) {}

// A server archive's name stands for its URI; the name, not the URI, is what is remembered.
LocationChoice Login::opened(const LocationChoice& location) const {
    if (location.selectedIndex == 0)
        return location;
    for (const NamedServer& server : servers_)
        if (server.name == location.text)
            return {location.selectedIndex, server.uri};
    return location;
}

// A role's password belongs in a password file of its owner, never in settings in the clear: a URI that
// carries one is used for this login but not remembered.
void Login::remember(const LocationChoice& location) {
    if (location.selectedIndex != 0 && isServerArchiveName(location.text) && carriesPassword(location.text)) {
        dialogs_.inform(kPasswordNotRemembered);
        return;
    }
    remembered_.remember(location);
}

Login::Result Login::logIn(const LocationChoice& location, const QString& typedPassword,
                           const QString& Path_DB) {
    remember(location);
    try {
        dm_.OpenDataBase(opened(location), Path_DB);
    } catch (const LegacyArchiveFound& found) {
        return takeOver(found.path(), location, typedPassword, Path_DB);
    } catch (const UpgradeRefused& e) {
        return upgradeRefused(e);
    } catch (const ArchiveInUse& e) {
        return archiveInUse(e);
    } catch (const ServerUnreachable& e) {
        return serverUnreachable(e);
    } catch (const ConnectionFailed&) {
        return Result::ProgramEnds;
    }
    return comparePasswords(typedPassword);
}

// A server that is off or out of reach is named, so that the operator can call for it or choose another
// archive; a local file that cannot be opened still ends the program without a word.
Login::Result Login::serverUnreachable(const ServerUnreachable& unreachable) {
    dialogs_.inform(kServerUnreachable + u'\n' + withPasswordsHidden(QString::fromUtf8(unreachable.what())));
    return Result::StaysOnLogin;
}

// The operator learns why, and may choose another archive or a newer program.
Login::Result Login::upgradeRefused(const UpgradeRefused& refused) {
    dialogs_.inform(kUpgradeRefused + u'\n' + withPasswordsHidden(QString::fromUtf8(refused.what())));
    return Result::StaysOnLogin;
}

// A network folder's archive opens for one program at a time; the operator may try again later.
Login::Result Login::archiveInUse(const ArchiveInUse& inUse) {
    dialogs_.inform(kArchiveInUse + u'\n' + withPasswordsHidden(QString::fromUtf8(inUse.what())));
    return Result::StaysOnLogin;
}

// The legacy archive's own password decides first, then the operator; the converted archive then takes
// the legacy file's name, so the login opens it as it would any archive.
Login::Result Login::takeOver(const QString& legacyPath, const LocationChoice& location,
                              const QString& typedPassword, const QString& Path_DB) {
    try {
        if (legacy_.checkPassword(legacyPath, typedPassword) == LegacyLogin::Refused)
            return wrongPassword();
        if (!dialogs_.ask(kAskConvertLegacy, DialogIcon::Warning))
            return Result::StaysOnLogin;
        legacy_.convert(legacyPath, typedPassword);
    } catch (const ConversionFailed& e) {
        dialogs_.inform(kLegacyConversionFailed + u'\n' + QString::fromUtf8(e.what()));
        return Result::StaysOnLogin;
    }
    try {
        dm_.OpenDataBase(opened(location), Path_DB);
    } catch (const UpgradeRefused& e) {
        return upgradeRefused(e);
    } catch (const ArchiveInUse& e) {
        return archiveInUse(e);
    } catch (const ConnectionFailed&) {
        return Result::ProgramEnds;
    }
    return comparePasswords(typedPassword);
}

Login::Result Login::comparePasswords(const QString& typedPassword) {
    dm_.Table_account.Close();
    dm_.Table_account.Open();
    const QString stored = trimmedText(dm_.Table_account.FieldByName(QStringLiteral("password")).toString());
    if (!storedPasswordMatches(stored, typedPassword, scrambleOffset_))
        return wrongPassword();
    if (!stored.isEmpty() && !isPasswordHash(stored))
        replaceScrambledPassword(typedPassword);
    logActivityAlone(dm_.ADOConnection1, Activity::Login);
    return Result::LoggedIn;
}

// A password that an older version left scrambled, and so readable by anyone holding the file, is
// stored as a hash instead. Should the archive not take the write now, the next login tries again.
void Login::replaceScrambledPassword(const QString& typedPassword) {
    try {
        storeLoginPassword(dm_, typedPassword);
    } catch (const DatabaseError&) {
    }
    dm_.Table_account.Open();
}

Login::Result Login::wrongPassword() {
    dm_.CloseDataBase();
    dialogs_.inform(QStringLiteral("كلمه عبور اشتباه ميباشد"));
    return Result::WrongPassword;
}

bool Login::browse(FileDialogs& fileDialogs, LocationList& list, const QString& Path_DB) {
#ifdef Q_OS_WIN
    const QString proposed = QStringLiteral(R"(D:\Morvalen\DataBase\database.mdb)");
#else
    const QString proposed = Path_DB + QStringLiteral("database.mdb");
#endif
    const QString chosen = fileDialogs.openFile(QStringLiteral("*.mdb|*.mdb"), proposed);
    if (chosen.isEmpty())
        return false;
    if (chosen.right(3) != QLatin1String("mdb")) {
        dialogs_.inform(QStringLiteral("لطفا فایل دیتابیس را انتخاب  کنید"));
        return false;
    }
    list.setPath(chosen);
    list.select(list.pathIndex());
    return true;
}

bool Login::confirmExit() {
    return dialogs_.ask(QStringLiteral("آيا ميخواهيد از برنامه خارج شويد؟"), DialogIcon::Warning);
}

}  // namespace morvalen
