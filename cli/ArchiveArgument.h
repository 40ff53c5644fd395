#pragma once

#include <QString>
#include <stdexcept>

namespace morvalen {

// An argument that names both a server archive of the settings and an existing file.
class AmbiguousArchive : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The archive that an argument of the tool names: a file's path, a server archive's URI, or the name
// under which add-server put a server archive in the settings, which stands for its URI. Throws
// AmbiguousArchive when a server archive's name is also an existing file's path, and SettingsRefused.
QString archiveNamed(const QString& argument);

}  // namespace morvalen
