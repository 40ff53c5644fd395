#include "session/SystemSettings.h"

#include <QFile>
#include <QSettings>
#include <algorithm>

#include "database/Engine.h"
#include "update/PackageSignature.h"

namespace {

std::optional<int> optionalInt(const QSettings& file, const QString& key) {
    bool ok = false;
    const int value = file.value(key).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A malformed key trusts no package, like a missing one.
QByteArray publicKeyOrNone(const QString& text) {
    try {
        return text.trimmed().isEmpty() ? QByteArray() : publicKeyFromText(text);
    } catch (const std::invalid_argument&) {
        return {};
    }
}

// Whether an INI value holds a comma or a semicolon outside double quotes, where QSettings would read a
// list (its text then empty) or cut the value short.
bool splitOutsideQuotes(QStringView value) {
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (quoted && value[i] == u'\\')
            ++i;
        else if (value[i] == u'"')
            quoted = !quoted;
        else if (!quoted && (value[i] == u',' || value[i] == u';'))
            return true;
    }
    return false;
}

// A value that QSettings would read other than as written is refused rather than taken silently.
void refuseSplitValues(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    for (int line = 1; !file.atEnd(); ++line) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = text.indexOf(u'=');
        if (text.startsWith(u';') || text.startsWith(u'#') || text.startsWith(u'[') || equals < 0)
            continue;
        if (splitOutsideQuotes(QStringView(text).mid(equals + 1)))
            throw SettingsRefused(
                QStringLiteral("%1, line %2: the value of %3 holds \",\" or \";\"; write it in double quotes")
                    .arg(path)
                    .arg(line)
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

}  // namespace

SystemSettings SystemSettings::load(const QString& settingsFolder) {
    SystemSettings settings;
    refuseSplitValues(settingsFolder + fileName());
    QSettings file(settingsFolder + fileName(), QSettings::IniFormat);
    settings.databasePassword = file.value("database/password", settings.databasePassword).toString();
    settings.namedScrambleOffset = optionalInt(file, QStringLiteral("login/scramble_offset"));

    settings.update.server = file.value("update/server", settings.update.server).toUrl();
    settings.update.publicKey = publicKeyOrNone(file.value("update/public_key").toString());
    settings.update.connectTimeoutMs = optionalInt(file, QStringLiteral("update/connect_timeout_ms"))
                                           .value_or(settings.update.connectTimeoutMs);
    settings.update.stallTimeoutMs =
        optionalInt(file, QStringLiteral("update/stall_timeout_ms")).value_or(settings.update.stallTimeoutMs);

    settings.makerWebAddress = file.value("about/web_address", settings.makerWebAddress).toUrl();
    settings.creditLine = file.value("about/credit", settings.creditLine).toString();
    settings.supportLine = file.value("about/support", settings.supportLine).toString();
    settings.servers = readServers(file);
    return settings;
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
