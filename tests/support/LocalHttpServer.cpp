/*
 * Answers HTTP requests in tests from a table of canned responses. Each connection gathers bytes
 * until the blank line that ends the request's headers; the path is then recorded, looked up and
 * answered. All of it runs in signal handlers, so answers go out only while the event loop of the
 * server's thread turns.
 */
#include "support/LocalHttpServer.h"

#include <QTcpSocket>
#include <memory>
#include <stdexcept>

LocalHttpServer::LocalHttpServer() {
    if (!server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("the test HTTP server cannot listen");
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // Shared by the handler's copies, so a request that arrives in pieces is gathered over
            // several readyRead signals.
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                *received += socket->readAll();
                if (!received->contains("\r\n\r\n"))
                    return;
                const QList<QByteArray> requestLine = received->left(received->indexOf("\r\n")).split(' ');
                received->clear();
                // For "GET /a HTTP/1.1" this is "/a"; value() gives an empty path when the line
                // has no second word.
                answer(*socket, requestLine.value(1));
            });
        }
    });
}

void LocalHttpServer::serve(const QString& path, Response response) {
    responses[path] = std::move(response);
}

QUrl LocalHttpServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
}

void LocalHttpServer::answer(QTcpSocket& socket, const QString& path) {
    requested << path;
    const auto found = responses.find(path);
    const Response response = found != responses.end() ? found->second : Response{404, "not found"};
    if (response.silent)
        return;
    // The full size even when sendOnly cuts the body: with 10 bytes and sendOnly 4, the client is
    // promised 10 and gets 4.
    const QString length = response.announceLength
                               ? QStringLiteral("Content-Length: %1\r\n").arg(response.body.size())
                               : QString();
    socket.write(QStringLiteral("HTTP/1.1 %1 Status\r\n%2Connection: close\r\n\r\n")
                     .arg(response.status)
                     .arg(length)
                     .toLatin1());
    socket.write(response.sendOnly < 0 ? response.body : response.body.left(response.sendOnly));
    if (!response.stall)
        socket.disconnectFromHost();
}

QUrl closedLocalPort() {
    // Listening without a port number makes the system pick a free one, which closing the probe
    // leaves without a listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}
