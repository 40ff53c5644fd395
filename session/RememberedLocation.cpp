/*
 * Keeps the last login choice in per-user settings under two keys, one for the path and one for
 * the index. Readers sync first, so they see what other processes wrote, and return nothing for an
 * absent key; the writer syncs last, so the choice is stored before the login goes on.
 */
#include "session/RememberedLocation.h"

namespace morvalen {

namespace {

const QString pathKey = QStringLiteral("Morvalen");
const QString indexKey = QStringLiteral("Morvalen_index");

std::unique_ptr<QSettings> userSettings() {
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(
        QStringLiteral(R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion)"),
        QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Morvalen"), QStringLiteral("Morvalen"));
#endif
}

}  // namespace

RememberedLocation::RememberedLocation() : settings_(userSettings()) {}

std::optional<QString> RememberedLocation::path() const {
    settings_->sync();
    if (!settings_->contains(pathKey))
        return std::nullopt;
    const QVariant value = settings_->value(pathKey);
    if (value.typeId() != QMetaType::QString)
        throw WrongSettingType("the remembered database path is not a text");
    return value.toString();
}

std::optional<int> RememberedLocation::index() const {
    settings_->sync();
    if (!settings_->contains(indexKey))
        return std::nullopt;
    const QVariant value = settings_->value(indexKey);
    bool ok = false;
    const int number = value.toInt(&ok);
    // Text is accepted beside Int because settings kept in a text format return numbers as
    // strings: "1" gives 1, while "abc" fails the conversion and throws.
    if (!ok || (value.typeId() != QMetaType::Int && value.typeId() != QMetaType::QString))
        throw WrongSettingType("the remembered database choice is not a number");
    return number;
}

void RememberedLocation::remember(const LocationChoice& location) {
    // Choosing entry 0 leaves the stored path untouched, so the last other path can still be
    // offered at the next start.
    if (location.selectedIndex == 0) {
        settings_->setValue(indexKey, 0);
    } else {
        settings_->setValue(pathKey, location.text);
        settings_->setValue(indexKey, 1);
    }
    settings_->sync();
}

}  // namespace morvalen
