#include "legacy/ChildProcess.h"

#include <QElapsedTimer>
#include <QProcess>

namespace morvalen {

namespace {

constexpr qsizetype kErrorTailSize = 4096;
constexpr qsizetype kLongestLine = 64 * 1024;
constexpr int kWaitSliceMs = 50;

// A line as the child wrote it, blanks included, without its line end.
QString lineWithoutEnd(QByteArray line) {
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString lastLineOf(const QByteArray& text) {
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return QString::fromUtf8(lines.last()).trimmed();
}

// Kills the child and says why, with the last thing it wrote to its standard error.
[[noreturn]] void fail(QProcess& process, const QString& why, const QByteArray& errorTail) {
    process.kill();
    process.waitForFinished();
    const QString detail = lastLineOf(errorTail);
    throw ChildFailed(detail.isEmpty() ? why : why + QStringLiteral(": ") + detail);
}

}  // namespace

ChildEnd runChild(const ChildCommand& command, const std::function<void(const QString& line)>& onLine,
                  const std::function<void()>& whileWaiting) {
    QByteArray errorTail;  // first, so that it outlives the process that fills it
    QProcess process;
    // Drained as it comes, so that a child that floods its standard error costs a few kilobytes.
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        errorTail += process.readAllStandardError();
        if (errorTail.size() > kErrorTailSize)
            errorTail = errorTail.right(kErrorTailSize);
    });
    process.start(command.program, command.arguments);
    if (!process.waitForStarted())
        throw ChildFailed(QStringLiteral("cannot start %1: %2").arg(command.program, process.errorString()));
    process.write(command.input);
    process.closeWriteChannel();

    ChildEnd end;
    QElapsedTimer silence;
    silence.start();
    while (true) {
        while (process.canReadLine()) {
            end.lastLine = lineWithoutEnd(process.readLine());
            silence.restart();
            onLine(end.lastLine);
        }
        if (process.bytesAvailable() > kLongestLine)
            fail(process, QStringLiteral("the child wrote a line longer than %1 bytes").arg(kLongestLine),
                 errorTail);
        if (process.state() == QProcess::NotRunning)
            break;
        if (silence.elapsed() > command.stallLimit.count())
            fail(process,
                 QStringLiteral("the child stayed silent longer than %1 ms").arg(command.stallLimit.count()),
                 errorTail);
        whileWaiting();
        process.waitForReadyRead(kWaitSliceMs);
    }
    errorTail += process.readAllStandardError();
    end.errorTail = QString::fromUtf8(errorTail.right(kErrorTailSize));
    if (process.exitStatus() == QProcess::CrashExit)
        fail(process, QStringLiteral("the child was ended by a signal"), errorTail);
    end.exitCode = process.exitCode();
    return end;
}

}  // namespace morvalen
