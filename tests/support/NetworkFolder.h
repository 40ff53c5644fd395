#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A temporary folder seen through a FUSE filesystem (bindfs), as a network share is: a filesystem of
// another kind than the local disk's, found by statfs. Needs bindfs and /dev/fuse; mounted() says
// whether the machine allowed it.
class NetworkFolder {
public:
    NetworkFolder() {
        QProcess bindfs;
        bindfs.start(QStringLiteral("bindfs"), {backing_.path(), mount_.path()});
        mounted_ = bindfs.waitForFinished(10000) && bindfs.exitStatus() == QProcess::NormalExit &&
                   bindfs.exitCode() == 0;
    }
    // A mount that is still in use when its test ends fails the test, and is detached all the same, so
    // that no test leaves a mount behind.
    ~NetworkFolder() {
        if (!mounted_)
            return;
        if (QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), mount_.path()}) != 0) {
            ADD_FAILURE() << "the FUSE folder " << mount_.path().toStdString()
                          << " was still in use when its test ended";
            QProcess::execute(QStringLiteral("fusermount"),
                              {QStringLiteral("-u"), QStringLiteral("-z"), mount_.path()});
        }
    }
    NetworkFolder(const NetworkFolder&) = delete;
    NetworkFolder& operator=(const NetworkFolder&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return mount_.path() + QLatin1Char('/'); }

private:
    QTemporaryDir backing_;
    QTemporaryDir mount_;
    bool mounted_ = false;
};
