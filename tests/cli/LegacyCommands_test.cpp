#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "support/Cli.h"

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the writing end of the pipe once a reader has opened it; -1 when none does in time.
int writerOnceRead(const QString& pipe) {
    const QDeadlineTimer deadline(60000);
    int writer = -1;
    while ((writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK)) < 0 &&
           !deadline.hasExpired())
        QThread::msleep(10);
    return writer;
}

}  // namespace

// The legacy file is a pipe, so the tool waits on it after its check that the target is missing: another
// program makes the target then, and the import fails on the empty legacy file.
TEST(ImportCommand, AFailedImportLeavesATargetThatAnotherProgramMadeMeanwhile) {
    QTemporaryDir dir;
    const QString legacy = dir.filePath(u"legacy.mdb"_qs);
    const QString target = dir.filePath(u"new.mdb"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(legacy).constData(), 0600), 0);
    QProcess import;
    import.start(builtTool(), {u"import"_qs, legacy, target, u"--password"_qs, u"x"_qs});

    const int writer = writerOnceRead(legacy);
    ASSERT_GE(writer, 0);
    QFile other(target);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("another program's archive");
    other.close();
    ::close(writer);

    ASSERT_TRUE(import.waitForFinished(60000));
    EXPECT_NE(import.exitCode(), 0);
    EXPECT_EQ(contentOf(target), "another program's archive");
}
