#pragma once

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <stdexcept>

#include "backup/BackupGenerations.h"
#include "legacy/PasswordScrambler.h"
#include "update/UpdateSettings.h"

namespace morvalen {

// What the operator is told when the settings file is refused at start, before the reason.
inline const QString settingsRefusedMessage = QStringLiteral("فايل تنظيمات برنامه قابل استفاده نيست.");

// A settings file that cannot be read as written; the text says where and why.
class SettingsRefused : public std::runtime_error {
public:
    explicit SettingsRefused(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// A server archive that the login offers by its name.
struct NamedServer {
    QString name;
    QString uri;  // a PostgreSQL URI without a password (see Engine.h)
};

// Settings of the system, read from "morvalen.ini" in the installation's settings folder. Every value has a
// built-in default, so a missing file or a missing key means the default; nothing is hard-wired elsewhere.
struct SystemSettings {
    // The password that every archive of the installation is protected with (20 printable ASCII characters).
    QString databasePassword = QStringLiteral("Qw7#kLm9!pZx2$Rt5^Yb");
    // The offset of the legacy password scrambler, when the settings file names one.
    std::optional<int> namedScrambleOffset;

    // The update server, the public key that release packages are signed with (none by default, so no
    // package is trusted until the installation names one) and the time-outs of its requests.
    UpdateSettings update{QUrl(QStringLiteral("http://update.morvalen.invalid")), {}, 5000, 30000};
    // The maker's web page that the About window's logo opens, and the About window's two lines.
    QUrl makerWebAddress = QUrl(QStringLiteral("http://www.morvalen.invalid"));
    QString creditLine = QStringLiteral("طراحی و ساخت: گروه نرم افزاری مورالن");
    QString supportLine = QStringLiteral("پشتیبانی: support@morvalen.invalid");
    // The paper that pictures and contact sheets are printed on, and saved as PDF: A4, A5 or Letter.
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    // The folder of the automatic backups (empty: the data folder's "BackUp/"), and how many of them are
    // kept.
    QString namedBackupFolder;
    GenerationCounts backupGenerations;
    QString backupFolder(const QString& dataFolder) const;
    // Days that deleted pictures and customers wait in the bin before they go for good.
    int binDays = 30;
    // How many days the activity log keeps a line.
    int logKeepDays = 730;

    // The server archives of the installation, in the order they were added.
    QList<NamedServer> servers;

    int scrambleOffset() const { return namedScrambleOffset.value_or(kDefaultScrambleOffset); }

    static QString fileName() { return QStringLiteral("morvalen.ini"); }
    // Throws SettingsRefused when a value holds "," or ";" outside double quotes, which QSettings
    // would read as a list or cut short, when a line runs on to the next (it ends in "\" or leaves a
    // double quote open), or when a server's URI is no server URI or carries a password.
    static SystemSettings load(const QString& settingsFolder);
    // Every key that load() reads besides the server archives ("section/key").
    static QStringList keys();
    // Adds the server to the settings file, or gives a server of that name the new URI.
    static void addServer(const QString& settingsFolder, const NamedServer& server);
};

}  // namespace morvalen
