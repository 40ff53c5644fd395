#pragma once

#include <QFileInfo>
#include <QString>
#include <stdexcept>

// The path of a file kept in tests/fixtures, such as "legacy/archive-jet4.mdb". A fixture that is
// missing fails the test that needs it with its path, rather than as a file that reads empty.
inline QString fixtureFile(const QString& name) {
    const QString path = QStringLiteral(MORVALEN_REPOSITORY_FIXTURES "/") + name;
    if (!QFileInfo(path).isFile())
        throw std::runtime_error("missing test fixture " + path.toStdString());
    return path;
}
