// How long the update link keeps the operator waiting when the update server cannot be reached.
// For each kind of unreachable server it prints the median time of a version check with the shipped
// timeouts, its ratio to the answer timeout, and what ended the version request. The last tells the
// kinds apart: a port where nothing listens, an unknown name, and an address this machine has no route
// to fail at once; a server that never answers, and an address whose packets are dropped on the way,
// wait for the answer timeout. Whether 10.255.255.1 has a route depends on the machine's network, so
// its line says which of the two was measured. Run: build/bench/update_check_bench
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "seams/Dialogs.h"
#include "seams/ProgressDisplay.h"
#include "update/HttpFetch.h"
#include "update/OnlineUpdate.h"

using namespace morvalen;

namespace {

// An unreachable server never leads to a question; one would show up as a wrong figure.
struct NoDialogs : Dialogs {
    void inform(const QString&) override { std::puts("unexpected message"); }
    bool ask(const QString&, DialogIcon) override {
        std::puts("unexpected question");
        return false;
    }
};

struct NoProgress : ProgressDisplay {
    void setRange(qint64, qint64) override {}
    void setPosition(qint64) override {}
};

double medianCheckMs(const QUrl& server, const UpdateSettings& shipped) {
    NoDialogs dialogs;
    NoProgress progress;
    UpdateSettings settings = shipped;
    settings.server = server;
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        OnlineUpdate update(settings, QCoreApplication::applicationDirPath() + u'/', ReleaseForm::Folder,
                            u"1400.08.06"_qs, dialogs, progress, UpdateSeams{});
        QElapsedTimer timer;
        timer.start();
        update.chk_update();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

// The error that ends the version request, as the check meets it (and drops it).
QString whatEndsTheRequest(const QUrl& server, const UpdateSettings& shipped) {
    HttpFetch client({shipped.connectTimeoutMs, shipped.stallTimeoutMs});
    try {
        client.get(server.resolved(QUrl(u"/update/morvalen.txt"_qs)), 4096);
        return u"an answer"_qs;
    } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const UpdateSettings shipped;

    // Accepts connections into the kernel's queue and never answers them.
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost);
    silent.pauseAccepting();
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 closedPort = probe.serverPort();
    probe.close();

    const struct {
        const char* what;
        QUrl server;
    } cases[] = {
        {"server that never answers", QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()))},
        {"10.255.255.1 (dropped, or no route)", QUrl(u"http://10.255.255.1"_qs)},
        {"port where nothing listens", QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort))},
        {"host name that does not resolve", QUrl(u"http://update.invalid"_qs)},
    };
    std::printf("answer timeout %d ms\n", shipped.connectTimeoutMs);
    for (const auto& test : cases) {
        const double ms = medianCheckMs(test.server, shipped);
        std::printf("%-40s %8.1f ms  ratio to timeout %.3f  ended by: %s\n", test.what, ms,
                    ms / shipped.connectTimeoutMs, qPrintable(whatEndsTheRequest(test.server, shipped)));
    }
    return 0;
}
