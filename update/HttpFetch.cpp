#include "update/HttpFetch.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "seams/ProgressDisplay.h"

namespace morvalen {

namespace {

[[noreturn]] void fail(const QUrl& url, const QString& why) {
    throw std::runtime_error(QStringLiteral("GET %1: %2").arg(url.toDisplayString(), why).toStdString());
}

// Gives up as soon as the announced or the received length passes maxBytes, and sets tooLong. The
// announced length stops before the body; the received one catches a body of unannounced length.
void limitLength(QNetworkReply& reply, qint64 maxBytes, bool& tooLong) {
    const auto check = [&reply, maxBytes, &tooLong] {
        const qint64 announced = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > maxBytes || reply.bytesAvailable() > maxBytes) {
            tooLong = true;
            reply.abort();
        }
    };
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &reply, check);
    QObject::connect(&reply, &QNetworkReply::readyRead, &reply, check);
}

void followProgress(QNetworkReply& reply, ProgressDisplay& progress) {
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &reply,
                     [&progress](qint64 received, qint64 total) {
                         if (total > 0)
                             progress.setRange(0, total);
                         progress.setPosition(received);
                     });
}

}  // namespace

HttpFetch::HttpFetch(HttpTimeouts limits) : timeouts(limits) {}

QByteArray HttpFetch::get(const QUrl& url, qint64 maxBytes, ProgressDisplay* progress) {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeouts.stallMs);
    // The body as sent, so that its length can be held against the announced one.
    request.setRawHeader("Accept-Encoding", "identity");
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));

    bool timedOut = false;
    QTimer answerTimer;
    answerTimer.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &answerTimer, &QTimer::stop);
    QObject::connect(&answerTimer, &QTimer::timeout, reply.get(), [&] {
        timedOut = true;
        reply->abort();
    });
    bool tooLong = false;
    limitLength(*reply, maxBytes, tooLong);
    if (progress)
        followProgress(*reply, *progress);

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    answerTimer.start(timeouts.answerMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (timedOut)
        fail(url, QStringLiteral("no answer within %1 ms").arg(timeouts.answerMs));
    if (tooLong)
        fail(url, QStringLiteral("longer than %1 bytes").arg(maxBytes));
    if (reply->error() != QNetworkReply::NoError)
        fail(url, reply->errorString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        fail(url, QStringLiteral("status %1").arg(status));
    const QByteArray body = reply->readAll();
    // A body cut short never passes for a whole one, whatever the connection reported.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() != body.size())
        fail(url, QStringLiteral("%1 of %2 bytes").arg(body.size()).arg(announced.toLongLong()));
    return body;
}

}  // namespace morvalen
