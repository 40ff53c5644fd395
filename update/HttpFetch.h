#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QUrl>

namespace morvalen {

class ProgressDisplay;

struct HttpTimeouts {
    // Until the server's answer begins (connecting included).
    int answerMs;
    // While a running transfer receives nothing.
    int stallMs;
};

// Plain HTTP GETs, each driven to completion in a local event loop: the window stays painted while
// the operator's input waits. Every failure throws std::runtime_error: no answer in time, a stalled
// or broken transfer (a body shorter than its announced length included), a body longer than the
// caller's limit, a status other than 200.
class HttpFetch {
public:
    explicit HttpFetch(HttpTimeouts limits);

    // The whole body of url, at most maxBytes long; progress, when given, follows the received bytes.
    QByteArray get(const QUrl& url, qint64 maxBytes, ProgressDisplay* progress = nullptr);

private:
    QNetworkAccessManager manager;
    HttpTimeouts timeouts;
};

}  // namespace morvalen
