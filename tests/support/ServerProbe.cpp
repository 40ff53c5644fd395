/*
 * Runs SQL through libpq, waiting for each result and turning a failure into an exception that
 * carries libpq's message. Statements of one probe share its connection, while connectionError
 * opens its own and returns the message instead of throwing.
 */
#include "support/ServerProbe.h"

#include <memory>
#include <stdexcept>

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result run(PGconn* connection, const QString& sql) {
    Result result(PQexec(connection, sql.toUtf8().constData()), &PQclear);
    // A null result from PQexec reads as a fatal error here, so it throws as well.
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql.toStdString() + ": " + PQerrorMessage(connection));
    return result;
}

}  // namespace

ServerProbe::ServerProbe(const QString& uri) : connection_(PQconnectdb(uri.toUtf8().constData())) {
    if (PQstatus(connection_) != CONNECTION_OK) {
        // Copied before PQfinish frees the message. The destructor does not run when the
        // constructor throws, so the connection is closed here.
        const std::string why = PQerrorMessage(connection_);
        PQfinish(connection_);
        throw std::runtime_error(uri.toStdString() + ": " + why);
    }
}

ServerProbe::~ServerProbe() {
    PQfinish(connection_);
}

void ServerProbe::execute(const QString& sql) {
    run(connection_, sql);
}

QString ServerProbe::value(const QString& sql) {
    const Result result = run(connection_, sql);
    // No row gives a null string, whereas an SQL NULL in the first row gives an empty one.
    if (PQntuples(result.get()) == 0)
        return QString();
    return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

QString connectionError(const QString& uri) {
    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(uri.toUtf8().constData()),
                                                                  &PQfinish);
    if (PQstatus(connection.get()) == CONNECTION_OK)
        return QString();
    return QString::fromUtf8(PQerrorMessage(connection.get()));
}
