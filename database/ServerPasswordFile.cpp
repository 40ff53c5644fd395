#include "database/ServerPasswordFile.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pg_config_manual.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <array>
#include <cerrno>
#include <cstring>

#include "database/DatabaseError.h"
#include "database/Engine.h"

namespace morvalen {

namespace {

[[noreturn]] void fail(const QString& path, const QString& why) {
    throw DatabaseError(QStringLiteral("%1 %2").arg(path, why).toStdString());
}

[[noreturn]] void failWithErrno(const QString& path, const char* doing) {
    fail(path, QStringLiteral("cannot be %1: %2")
                   .arg(QLatin1String(doing), QString::fromLocal8Bit(strerror(errno))));
}

// A field of a password-file line: ":" and "\" are escaped with "\", and so is a field of "*" alone,
// which would stand for any value.
QString escaped(QString field) {
    if (field == u"*")
        return QStringLiteral("\\*");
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

// The host, port, database and role that libpq looks the URI's connection up by, with the defaults it
// fills in: the host's address when no name is given, "localhost" for no host at all and for the
// default socket folder (but not for another socket folder), port 5432, the user's own name for the role, the
// role's name for the database.
QStringList connectionOf(const QString& uri) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.toUtf8().constData(), &error);
    if (!options) {
        const QString why = error ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        throw DatabaseError(QStringLiteral("%1 is no server URI: %2")
                                .arg(shownArchiveName(uri), shownServerError(uri, why))
                                .toStdString());
    }
    QString host = optionValue(options, "host");
    if (host.isEmpty())
        host = optionValue(options, "hostaddr");
    QString port = optionValue(options, "port");
    QString role = optionValue(options, "user");
    QString database = optionValue(options, "dbname");
    PQconninfoFree(options);
    if (host.isEmpty() || host == QStringLiteral(DEFAULT_PGSOCKET_DIR))
        host = QStringLiteral("localhost");
    if (port.isEmpty())
        port = QStringLiteral("5432");
    if (role.isEmpty())
        role = userName();
    if (database.isEmpty())
        database = role;
    return {host, port, database, role};
}

// The first four fields of a line as libpq matches them: host, port, database and role, each a value or,
// written as "*" alone, any value. A comment, or a line of fewer fields, matches nothing.
struct LineKey {
    std::array<QByteArray, 4> values;
    std::array<bool, 4> wildcards{};
    bool complete = false;

    bool matches(const QList<QByteArray>& connection) const {
        for (int i = 0; i < 4; ++i)
            if (!wildcards[i] && values[i] != connection[i])
                return false;
        return complete;
    }
    bool isEntryOf(const QList<QByteArray>& connection) const {
        for (int i = 0; i < 4; ++i)
            if (wildcards[i] || values[i] != connection[i])
                return false;
        return complete;
    }
};

LineKey keyOf(QByteArray line) {
    LineKey key;
    while (line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith('#'))
        return key;
    int field = 0;
    QByteArray raw;
    bool escape = false;
    for (const char c : line) {
        if (!escape && c == ':') {
            key.wildcards[field] = raw == "*";
            if (++field == 4) {
                key.complete = true;
                break;
            }
            raw.clear();
            continue;
        }
        escape = !escape && c == '\\';
        raw += c;
        if (!escape)
            key.values[field] += c;
    }
    return key;
}

// The lines of the file, each without its line feed and otherwise byte for byte.
QList<QByteArray> linesOf(const QByteArray& contents) {
    QList<QByteArray> lines = contents.split('\n');
    if (contents.isEmpty() || contents.endsWith('\n'))
        lines.removeLast();
    return lines;
}

// The new line takes the place of the first line that libpq would take for this connection, so that no
// wildcard line before it shadows it; the connection's own earlier lines go.
QByteArray withEntry(const QByteArray& contents, const QList<QByteArray>& connection,
                     const QByteArray& entry) {
    QByteArray written;
    bool placed = false;
    for (const QByteArray& line : linesOf(contents)) {
        const LineKey key = keyOf(line);
        if (!placed && key.matches(connection)) {
            written += entry + '\n';
            placed = true;
        }
        if (!key.isEntryOf(connection))
            written += line + '\n';
    }
    if (!placed)
        written += entry + '\n';
    return written;
}

// The password file, locked against every other writer that locks it, from its opening to its
// replacement. A link is refused: the file it points to may be shared, and its owner chose where it lies.
class LockedPasswordFile {
public:
    explicit LockedPasswordFile(const QString& path) : path_(path), name_(QFile::encodeName(path)) {
        // A writer that got the lock while the file was being replaced holds the old one: it opens anew.
        while (!lockedCurrentFile()) {
        }
    }
    ~LockedPasswordFile() { ::close(fd_); }
    LockedPasswordFile(const LockedPasswordFile&) = delete;
    LockedPasswordFile& operator=(const LockedPasswordFile&) = delete;

    QByteArray contents() const {
        QByteArray bytes;
        char block[4096];
        ssize_t read;
        while ((read = ::pread(fd_, block, sizeof block, bytes.size())) > 0)
            bytes.append(block, read);
        if (read < 0)
            failWithErrno(path_, "read");
        return bytes;
    }

    // A new file, readable by its owner only, takes the old one's name in one step.
    void replace(const QByteArray& contents) const {
        QByteArray temporary = name_ + ".XXXXXX";
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0)
            failWithErrno(path_, "written");
        const bool written =
            ::write(fd, contents.constData(), contents.size()) == contents.size() && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !written || ::rename(temporary.constData(), name_.constData()) != 0) {
            const int why = errno;
            ::unlink(temporary.constData());
            errno = why;
            failWithErrno(path_, "written");
        }
    }

private:
    bool lockedCurrentFile() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = ::open(name_.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno == ELOOP)
            fail(path_, QStringLiteral("is a link; name the file it points to in PGPASSFILE"));
        struct stat opened {};
        struct stat named {};
        if (fd_ < 0 || ::fstat(fd_, &opened) != 0)
            failWithErrno(path_, "opened");
        if (!S_ISREG(opened.st_mode))
            fail(path_, QStringLiteral("is not a file"));
        if (::flock(fd_, LOCK_EX) != 0)
            failWithErrno(path_, "locked");
        return ::lstat(name_.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
               named.st_ino == opened.st_ino;
    }

    QString path_;
    QByteArray name_;
    int fd_ = -1;
};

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
                                .arg(shownArchiveName(uri), shownServerError(uri, why))
                                .toStdString());
}

void storeServerPassword(const QString& uri, const QString& password) {
    const QStringList connection = connectionOf(uri);
    QList<QByteArray> connectionBytes;
    QStringList fields;
    for (const QString& field : connection) {
        connectionBytes << field.toUtf8();
        fields << escaped(field);
    }
    const QByteArray entry = (fields.join(u':') + u':' + escaped(password)).toUtf8();
    const LockedPasswordFile file(serverPasswordFile());
    file.replace(withEntry(file.contents(), connectionBytes, entry));
}

}  // namespace morvalen
