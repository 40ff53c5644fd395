#include "session/SystemSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <algorithm>

#include "database/Engine.h"
#include "update/PackageSignature.h"

namespace morvalen {

namespace {

std::optional<int> intOf(const QVariant& value) {
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// A paper the setting does not name keeps the default.
QPageSize::PageSizeId pageSizeNamed(const QString& name, QPageSize::PageSizeId fallback) {
    static const std::pair<const char*, QPageSize::PageSizeId> kPapers[] = {
        {"A4", QPageSize::A4}, {"A5", QPageSize::A5}, {"Letter", QPageSize::Letter}};
    for (const auto& [paper, size] : kPapers)
        if (name.trimmed().compare(QLatin1String(paper), Qt::CaseInsensitive) == 0)
            return size;
    return fallback;
}

// A malformed key trusts no package, like a missing one.
QByteArray publicKeyOrNone(const QString& text) {
    try {
        return text.trimmed().isEmpty() ? QByteArray() : publicKeyFromText(text);
    } catch (const std::invalid_argument&) {
        return {};
    }
}

// How QSettings would read a line other than as written.
struct Misreading {
    // A "\" at its end, or a double quote left open, joins the next line to it.
    bool runsOn = false;
    // A "," outside double quotes makes a list of it (its text then empty); a ";" cuts it short.
    bool splits = false;
};

// A backslash escapes the next character, except that outside double quotes it keeps neither a "," nor
// a ";" from splitting: QSettings would drop it and read the value without it.
Misreading misreadingOf(QStringView text) {
    Misreading misreading;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            if (i + 1 == text.size())
                misreading.runsOn = true;
            else if (quoted || (text[i + 1] != u',' && text[i + 1] != u';'))
                ++i;
        } else if (text[i] == u'"') {
            quoted = !quoted;
        } else if (!quoted && (text[i] == u',' || text[i] == u';')) {
            misreading.splits = true;
        }
    }
    misreading.runsOn = misreading.runsOn || quoted;
    return misreading;
}

[[noreturn]] void refuseLine(const QString& path, int line, const QString& why) {
    throw SettingsRefused(QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(why));
}

// A line that QSettings would read other than as written is refused rather than taken silently: one
// that runs on to the next line (whose key or section it would swallow), or a value that it would split.
// Only a ";" at the start of a line makes a comment; a line that starts with "#" may hold anything but
// may not run on either.
void refuseMisreadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (int number = 1; number <= lines.size(); ++number) {
        const QString text = lines[number - 1].trimmed();
        if (text.startsWith(u';'))
            continue;
        if (misreadingOf(text).runsOn)
            refuseLine(
                path, number,
                QStringLiteral("the line runs on to the next: it ends in \"\\\" or leaves a double quote "
                               "open; write a backslash as \"\\\\\" in double quotes"));
        const qsizetype equals = text.indexOf(u'=');
        if (text.startsWith(u'[') || text.startsWith(u'#') || equals < 0)
            continue;
        if (misreadingOf(QStringView(text).mid(equals + 1)).splits)
            refuseLine(path, number,
                       QStringLiteral("the value of %1 holds \",\" or \";\"; write it in double quotes")
                           .arg(text.left(equals).trimmed()));
    }
}

// A role's password belongs in a password file of its owner, never in settings that others can read.
void refuseServer(const NamedServer& server) {
    const auto refuse = [&server](const QString& why) {
        throw SettingsRefused(QStringLiteral("the server archive \"%1\" %2").arg(server.name, why));
    };
    if (server.name.trimmed().isEmpty())
        refuse(QStringLiteral("has no name"));
    if (!isServerArchiveName(server.uri))
        refuse(QStringLiteral("is not named by a postgresql:// URI"));
    if (carriesPassword(server.uri))
        refuse(QStringLiteral("carries a password in its URI; keep it in a password file (.pgpass)"));
}

QList<NamedServer> readServers(QSettings& file) {
    QList<NamedServer> servers;
    const int count = file.beginReadArray(QStringLiteral("servers"));
    for (int i = 0; i < count; ++i) {
        file.setArrayIndex(i);
        servers.append({file.value("name").toString(), file.value("uri").toString()});
        refuseServer(servers.last());
    }
    file.endArray();
    return servers;
}

void writeServers(QSettings& file, const QList<NamedServer>& servers) {
    file.beginWriteArray(QStringLiteral("servers"), static_cast<int>(servers.size()));
    for (int i = 0; i < servers.size(); ++i) {
        file.setArrayIndex(i);
        file.setValue("name", servers[i].name);
        file.setValue("uri", servers[i].uri);
    }
    file.endArray();
}

// Every key that load() reads besides the server archives, each with the value it sets. A key that is
// absent keeps the built-in default.
struct SettingKey {
    const char* name;
    void (*read)(SystemSettings& settings, const QVariant& value);
};

const SettingKey settingKeys[] = {
    {"database/password", [](SystemSettings& s, const QVariant& v) { s.databasePassword = v.toString(); }},
    {"login/scramble_offset", [](SystemSettings& s, const QVariant& v) { s.namedScrambleOffset = intOf(v); }},
    {"update/server", [](SystemSettings& s, const QVariant& v) { s.update.server = v.toUrl(); }},
    {"update/public_key",
     [](SystemSettings& s, const QVariant& v) { s.update.publicKey = publicKeyOrNone(v.toString()); }},
    {"update/connect_timeout_ms",
     [](SystemSettings& s, const QVariant& v) {
         s.update.connectTimeoutMs = intOf(v).value_or(s.update.connectTimeoutMs);
     }},
    {"update/stall_timeout_ms",
     [](SystemSettings& s, const QVariant& v) {
         s.update.stallTimeoutMs = intOf(v).value_or(s.update.stallTimeoutMs);
     }},
    {"about/web_address", [](SystemSettings& s, const QVariant& v) { s.makerWebAddress = v.toUrl(); }},
    {"about/credit", [](SystemSettings& s, const QVariant& v) { s.creditLine = v.toString(); }},
    {"about/support", [](SystemSettings& s, const QVariant& v) { s.supportLine = v.toString(); }},
    {"print/page_size",
     [](SystemSettings& s, const QVariant& v) { s.pageSize = pageSizeNamed(v.toString(), s.pageSize); }},
    {"bin/keep_days", [](SystemSettings& s, const QVariant& v) { s.binDays = intOf(v).value_or(s.binDays); }},
    {"backup/folder", [](SystemSettings& s, const QVariant& v) { s.namedBackupFolder = v.toString(); }},
    {"backup/keep_daily",
     [](SystemSettings& s, const QVariant& v) {
         s.backupGenerations.daily = intOf(v).value_or(s.backupGenerations.daily);
     }},
    {"backup/keep_weekly",
     [](SystemSettings& s, const QVariant& v) {
         s.backupGenerations.weekly = intOf(v).value_or(s.backupGenerations.weekly);
     }},
    {"backup/keep_monthly",
     [](SystemSettings& s, const QVariant& v) {
         s.backupGenerations.monthly = intOf(v).value_or(s.backupGenerations.monthly);
     }},
    // A log kept for no day at all would lose every line at the next start.
    {"log/keep_days",
     [](SystemSettings& s, const QVariant& v) {
         s.logKeepDays = std::max(1, intOf(v).value_or(s.logKeepDays));
     }},
};

}  // namespace

SystemSettings SystemSettings::load(const QString& settingsFolder) {
    SystemSettings settings;
    refuseMisreadLines(settingsFolder + fileName());
    QSettings file(settingsFolder + fileName(), QSettings::IniFormat);
    for (const SettingKey& key : settingKeys)
        if (file.contains(key.name))
            key.read(settings, file.value(key.name));
    settings.servers = readServers(file);
    return settings;
}

QString SystemSettings::backupFolder(const QString& dataFolder) const {
    return namedBackupFolder.isEmpty() ? QDir(dataFolder).filePath(QStringLiteral("BackUp"))
                                       : namedBackupFolder;
}

QStringList SystemSettings::keys() {
    QStringList names;
    for (const SettingKey& key : settingKeys)
        names << QLatin1String(key.name);
    return names;
}

void SystemSettings::addServer(const QString& settingsFolder, const NamedServer& server) {
    refuseServer(server);
    QList<NamedServer> servers = load(settingsFolder).servers;
    const auto same = std::find_if(servers.begin(), servers.end(),
                                   [&server](const NamedServer& s) { return s.name == server.name; });
    if (same == servers.end())
        servers.append(server);
    else
        same->uri = server.uri;
    QSettings file(settingsFolder + fileName(), QSettings::IniFormat);
    writeServers(file, servers);
    file.sync();
    if (file.status() != QSettings::NoError)
        throw SettingsRefused(QStringLiteral("%1 cannot be written").arg(file.fileName()));
}

}  // namespace morvalen
