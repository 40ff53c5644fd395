#include "session/SystemSettings.h"

#include <QSettings>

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

}  // namespace

SystemSettings SystemSettings::load(const QString& programFolder) {
    SystemSettings settings;
    const QSettings file(programFolder + fileName(), QSettings::IniFormat);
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
    return settings;
}
