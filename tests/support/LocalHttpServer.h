#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <map>

// A small HTTP server on 127.0.0.1 for tests, served by the test's own event loop (the client under
// test runs one while it waits). Each path answers with a fixed response; other paths get 404.
class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        // Bytes of the body sent before the connection is closed, while the full length is announced;
        // -1 sends the whole body.
        qsizetype sendOnly = -1;
        // Accept the request and never answer.
        bool silent = false;
        // Keep the connection open after sending, silent: a transfer that stalls.
        bool stall = false;
        // Without it the body has no announced length and ends where the connection closes.
        bool announceLength = true;
    };

    LocalHttpServer();

    void serve(const QString& path, Response response);
    void serve(const QString& path, const QByteArray& body) { serve(path, Response{200, body}); }
    void remove(const QString& path) { responses.erase(path); }
    // "http://127.0.0.1:PORT"
    QUrl url() const;

    // Paths of the requests received, in order.
    QStringList requested;

private:
    void answer(QTcpSocket& socket, const QString& path);

    QTcpServer server;
    std::map<QString, Response> responses;
};

// An address on 127.0.0.1 where nothing listens.
QUrl closedLocalPort();
