// Time from process start to the login window painted, offscreen: the median of several runs, each a
// fresh process that starts the program as app/main.cpp does and reports its first paint.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Application.h"
#include "app/PlatformSeams.h"
#include "app/Program.h"
#include "session/UnitLogin.h"

using namespace morvalen;

namespace {

constexpr int runs = 15;

// Reports the first paint of a window and ends the run.
class FirstPaint : public QObject {
protected:
    // Filters run before the watched object handles an event, so the mark is the delivery of the
    // paint. Standard output into a pipe is buffered, and without the flush the parent would not
    // see the word until the process ended. The event is then passed on as usual, since exit only
    // asks the loop to stop.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            std::puts("painted");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return QObject::eventFilter(watched, event);
    }
};

int runProgram(int argc, char** argv, const QString& programFolder) {
    Application application(argc, argv);
    PlatformSeams seams;
    Program program(seams.environment(programFolder, QDate::currentDate()));
    FirstPaint firstPaint;
    // Installed before show, so that the first paint cannot slip by unseen.
    program.FormLogin->installEventFilter(&firstPaint);
    program.FormLogin->show();
    return application.exec();
}

double timeOneStart(const QString& self, const QString& programFolder) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    QElapsedTimer clock;
    // Started before the child is, so creating the process and loading its libraries count too.
    clock.start();
    child.start(self, {QStringLiteral("--child"), programFolder});
    while (child.waitForReadyRead(10000))
        if (child.readAll().contains("painted"))
            break;
    // Taken before waiting for the child to end, which keeps its shutdown out of the figure.
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    child.waitForFinished();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    // Decided before any application object exists, because runProgram constructs its own and a
    // process may hold only one.
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    QDir().mkpath(folder.path() + QStringLiteral("/DataBase"));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(
            timeOneStart(QCoreApplication::applicationFilePath(), folder.path() + QLatin1Char('/')));
    // Sorting puts the shortest time first and the longest last, with the median of 15 at index 7.
    std::sort(times.begin(), times.end());
    std::printf(
        "process start to login window painted (offscreen): median %.1f ms, min %.1f ms, max %.1f ms, %d "
        "runs\n",
        times[times.size() / 2], times.front(), times.back(), runs);
    return 0;
}
