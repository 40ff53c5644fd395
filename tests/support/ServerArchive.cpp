/*
 * Gives a test its own PostgreSQL database for as long as an object lives. Creating and dropping
 * it each go through a brief connection to the cluster's maintenance database, as PostgreSQL
 * refuses to drop the database a session is connected to. The URIs handed out are the cluster's
 * own with the path replaced by the new name.
 */
#include "support/ServerArchive.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QUrl>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/ServerProbe.h"

namespace {

QString uriOfDatabase(const QString& clusterUri, const QString& database) {
    QUrl uri(clusterUri);
    uri.setPath(QLatin1Char('/') + database);
    return uri.toString(QUrl::FullyEncoded);
}

// The process ID and 64 random bits keep test runs sharing a cluster apart; zeros pad the number
// to 16 hex digits, as in "test_812_00000000000000ff".
QString uniqueName() {
    return QStringLiteral("test_%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

}  // namespace

QString testServerUri() {
    return qEnvironmentVariable("MORVALEN_TEST_POSTGRES");
}

QString testServerTcpUri() {
    return qEnvironmentVariable("MORVALEN_TEST_POSTGRES_TCP");
}

bool testServerRequired() {
    return !qEnvironmentVariable("CI").isEmpty();
}

ServerArchive::ServerArchive() : name_(uniqueName()) {
    if (testServerUri().isEmpty())
        throw std::runtime_error("MORVALEN_TEST_POSTGRES is unset");
    // From template0, the pristine template, so that it starts empty whatever template1 holds.
    ServerProbe(testServerUri())
        .execute(QStringLiteral("create database \"%1\" template template0").arg(name_));
}

ServerArchive::~ServerArchive() {
    // An exception leaving a destructor would end the program, so a failed drop becomes a test
    // failure.
    try {
        ServerProbe(testServerUri())
            .execute(QStringLiteral("drop database \"%1\" with (force)").arg(name_));
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
}

QString ServerArchive::uri() const {
    return uriOfDatabase(testServerUri(), name_);
}

QString ServerArchive::tcpUri() const {
    return uriOfDatabase(testServerTcpUri(), name_);
}
