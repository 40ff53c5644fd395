#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

#include "session/LocationList.h"

namespace morvalen {

// A remembered value of the wrong type, such as a number where a text belongs.
class WrongSettingType : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The per-user memory of the last database location: "Morvalen" (the last path used that was not
// "Local") and "Morvalen_index" (0 when "Local" was used last, 1 otherwise). The registry on Windows,
// the user's configuration folder elsewhere.
class RememberedLocation {
public:
    RememberedLocation();

    // Absent values are empty; a value of the wrong type throws WrongSettingType.
    std::optional<QString> path() const;
    std::optional<int> index() const;

    // What a login attempt writes before it opens the archive.
    void remember(const LocationChoice& location);

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace morvalen
