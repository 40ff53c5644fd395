#pragma once

#include <libpq-fe.h>
#include <QString>

// A libpq connection for tests that look at a server archive from outside the program. Failures
// throw std::runtime_error with the server's text.
class ServerProbe {
public:
    explicit ServerProbe(const QString& uri);
    ~ServerProbe();
    ServerProbe(const ServerProbe&) = delete;
    ServerProbe& operator=(const ServerProbe&) = delete;

    void execute(const QString& sql);
    // The first value of the first row; a null string when there is no row.
    QString value(const QString& sql);

private:
    PGconn* connection_;
};

// Why a connection to uri fails; empty when it succeeds.
QString connectionError(const QString& uri);
