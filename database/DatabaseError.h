#pragma once

#include <QString>
#include <stdexcept>

namespace morvalen {

// A statement that failed; the text is the database engine's own.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A server statement given up for a lock it did not get in time, a deadlock or a conflict with another
// transaction: the transaction is lost, and running it again may succeed.
class TransactionConflict : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A record that a window holds, changed or deleted by its ID and its customer, is no longer there: another
// program deleted it meanwhile.
class RecordGone : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// An archive that cannot be opened: missing, not an archive, another database password, unreadable.
class ConnectionFailed : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// An archive on a network folder that another program, on this computer or another, has open: such an
// archive opens for one program at a time.
class ArchiveInUse : public ConnectionFailed {
public:
    using ConnectionFailed::ConnectionFailed;
};

// A server archive whose server cannot be reached, or refuses the connection (see ServerConnection.h).
class ServerUnreachable : public ConnectionFailed {
public:
    using ConnectionFailed::ConnectionFailed;
};

// A legacy Access (Jet) file where an archive was expected: the login offers to convert it.
class LegacyArchiveFound : public ConnectionFailed {
public:
    explicit LegacyArchiveFound(const QString& path)
        : ConnectionFailed(("a legacy Access archive: " + path).toStdString()), path_(path) {}
    const QString& path() const { return path_; }

private:
    QString path_;
};

}  // namespace morvalen
