/*
 * Opens a libpq connection, holds it for the object's lifetime and hands it to each statement it
 * prepares. The statements receive the bare pointer, so none may be used once the connection
 * object is gone.
 */
#include "database/ServerConnection.h"

#include <libpq-fe.h>

#include "database/DatabaseError.h"
#include "database/ServerStatement.h"

namespace morvalen {

namespace {

[[noreturn]] void refuse(const QString& uri, const QString& why) {
    throw ServerUnreachable(QStringLiteral("cannot reach the server archive %1: %2")
                                .arg(shownArchiveName(uri), shownServerError(uri, why))
                                .toStdString());
}

}  // namespace

ServerConnection::ServerConnection(const QString& uri) : uri_(uri) {
    connection_ = PQconnectdb(uri.toUtf8().constData());
    if (PQstatus(connection_) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(PQerrorMessage(connection_)).trimmed();
        // The destructor does not run when the constructor throws, so the connection is closed by
        // hand, after its message has been copied.
        PQfinish(connection_);
        refuse(uri, why);
    }
    // The server's notices ("table exists, skipping") are not for the operator.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
    if (PQsetClientEncoding(connection_, "UTF8") != 0) {
        PQfinish(connection_);
        refuse(uri, QStringLiteral("the server does not speak UTF-8"));
    }
}

ServerConnection::~ServerConnection() {
    PQfinish(connection_);
}

std::unique_ptr<PreparedStatement> ServerConnection::prepare(const QString& sql) {
    return std::make_unique<ServerStatement>(connection_, sql);
}

bool ServerConnection::inTransaction() const {
    // A failed transaction still waiting for its rollback counts too, as does a broken connection,
    // whose status is unknown.
    return PQtransactionStatus(connection_) != PQTRANS_IDLE;
}

}  // namespace morvalen
