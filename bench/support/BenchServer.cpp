/*
 * Creates an empty database through short-lived connections to the maintenance database and drops
 * it again on destruction.
 */
#include "bench/support/BenchServer.h"

#include <QUrl>

#include "database/ServerConnection.h"
#include "database/Statement.h"

using namespace morvalen;

namespace {

void runOnServer(const QString& uri, const QString& sql) {
    ServerConnection server(uri);
    Statement(server, sql).step();
}

QString databaseUri(const QString& maintenanceUri, const QString& name) {
    // Only the path changes, so user, host, port and query options carry over.
    QUrl uri(maintenanceUri);
    uri.setPath(QLatin1Char('/') + name);
    return uri.toString(QUrl::FullyEncoded);
}

}  // namespace

BenchDatabase::BenchDatabase(const QString& maintenanceUri, const QString& name)
    : maintenanceUri_(maintenanceUri), name_(name), uri_(databaseUri(maintenanceUri, name)) {
    // Clears what an aborted run left behind. The name goes in unquoted, so it must be a plain
    // lower-case identifier.
    runOnServer(maintenanceUri_, QStringLiteral("drop database if exists ") + name_);
    runOnServer(maintenanceUri_, QStringLiteral("create database ") + name_);
}

BenchDatabase::~BenchDatabase() {
    // Force ends sessions still connected, which would otherwise make the drop fail.
    runOnServer(maintenanceUri_, QStringLiteral("drop database ") + name_ + QStringLiteral(" with (force)"));
}
