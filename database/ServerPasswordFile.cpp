#include "database/ServerPasswordFile.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include "database/DatabaseError.h"
#include "database/Engine.h"

namespace {

// A field of a password-file line: ":" and "\" are escaped with "\".
QString escaped(QString field) {
    return field.replace(u'\\', QLatin1String("\\\\")).replace(u':', QLatin1String("\\:"));
}

QString optionValue(const PQconninfoOption* options, const char* keyword) {
    for (const PQconninfoOption* option = options; option->keyword; ++option)
        if (qstrcmp(option->keyword, keyword) == 0 && option->val)
            return QString::fromUtf8(option->val);
    return {};
}

QString userName() {
    const passwd* user = getpwuid(geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

// "host:port:database:role:" as libpq looks the URI's connection up, with the defaults it fills in: the
// local host for the default socket, port 5432, the user's own name for the role, the role's name for
// the database.
QString lineStartOf(const QString& uri) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.toUtf8().constData(), &error);
    if (!options) {
        const QString why = error ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        throw DatabaseError(
            QStringLiteral("%1 is no server URI: %2").arg(shownArchiveName(uri), why).toStdString());
    }
    QString host = optionValue(options, "host");
    QString port = optionValue(options, "port");
    QString role = optionValue(options, "user");
    QString database = optionValue(options, "dbname");
    PQconninfoFree(options);
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    if (port.isEmpty())
        port = QStringLiteral("5432");
    if (role.isEmpty())
        role = userName();
    if (database.isEmpty())
        database = role;
    return QStringList{escaped(host), escaped(port), escaped(database), escaped(role), QString()}.join(u':');
}

QStringList linesOtherThan(const QString& path, const QString& lineStart) {
    QStringList kept;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return kept;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(lineStart))
            kept << line;
    return kept;
}

// The file exists, readable and writable by its owner alone, before the password goes in; its
// replacement keeps those permissions.
void keepPrivate(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int created = ::open(name.constData(), O_WRONLY | O_CREAT, 0600);
    if (created < 0 || ::close(created) != 0 || ::chmod(name.constData(), 0600) != 0)
        throw DatabaseError(QStringLiteral("%1 cannot be written").arg(path).toStdString());
}

}  // namespace

QString serverPasswordFile() {
    const QString named = qEnvironmentVariable("PGPASSFILE");
    return named.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : named;
}

bool serverAsksForPassword(const QString& uri) {
    PGconn* connection = PQconnectdb(uri.toUtf8().constData());
    const bool asks = PQconnectionNeedsPassword(connection) != 0;
    PQfinish(connection);
    return asks;
}

void checkServerPassword(const QString& uri, const QString& password) {
    // libpq reads an empty value as none given and would try the password file instead.
    if (password.isEmpty())
        throw DatabaseError("the password is empty");
    const QByteArray connectionUri = uri.toUtf8();
    const QByteArray passwordText = password.toUtf8();
    // The URI expands into its parameters first; the password given follows and takes precedence.
    const char* const keywords[] = {"dbname", "password", nullptr};
    const char* const values[] = {connectionUri.constData(), passwordText.constData(), nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    const bool opened = PQstatus(connection) == CONNECTION_OK;
    const QString why = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    PQfinish(connection);
    if (!opened)
        throw DatabaseError(QStringLiteral("cannot reach the server archive %1: %2")
                                .arg(shownArchiveName(uri), why)
                                .toStdString());
}

void storeServerPassword(const QString& uri, const QString& password) {
    const QString path = serverPasswordFile();
    const QString lineStart = lineStartOf(uri);
    QStringList lines = linesOtherThan(path, lineStart);
    lines << lineStart + escaped(password);
    keepPrivate(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write((lines.join(u'\n') + u'\n').toUtf8()) < 0 ||
        !file.commit())
        throw DatabaseError(
            QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()).toStdString());
}
