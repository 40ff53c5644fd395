// How long the update link keeps the operator waiting when the update server cannot be reached.
// Prints, for each kind of unreachable server, the median time of a version check with the shipped
// timeouts and its ratio to the answer timeout. Run: build/bench/update_check_bench
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ui/Dialogs.h"
#include "ui/Progress.h"
#include "update/OnlineUpdate.h"

namespace {

// An unreachable server never leads to a question; one would show up as a wrong figure.
struct NoDialogs : Dialogs {
    void inform(const QString&) override { std::puts("unexpected message"); }
    bool ask(const QString&, DialogIcon) override {
        std::puts("unexpected question");
        return false;
    }
};

struct NoProgress : Progress {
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
        OnlineUpdate update(settings, QCoreApplication::applicationDirPath() + u'/', u"1400.08.06"_qs,
                            dialogs, progress, UpdateSeams{});
        QElapsedTimer timer;
        timer.start();
        update.chk_update();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[1];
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
        {"address that drops packets (10.255.255.1)", QUrl(u"http://10.255.255.1"_qs)},
        {"port where nothing listens", QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort))},
        {"host name that does not resolve", QUrl(u"http://update.invalid"_qs)},
    };
    std::printf("answer timeout %d ms\n", shipped.connectTimeoutMs);
    for (const auto& test : cases) {
        const double ms = medianCheckMs(test.server, shipped);
        std::printf("%-45s %8.1f ms  ratio to timeout %.3f\n", test.what, ms, ms / shipped.connectTimeoutMs);
    }
    return 0;
}
