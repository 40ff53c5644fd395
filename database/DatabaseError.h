#pragma once

#include <stdexcept>

// A statement that failed; the text is the database engine's own.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An archive that cannot be opened: missing, not an archive, another database password, unreadable.
class ConnectionFailed : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};
