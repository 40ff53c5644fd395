#include "update/PackageInstaller.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/TempArchive.h"

using namespace morvalen;

namespace {

// Sets $PATH while it lives.
class ScopedPath {
public:
    explicit ScopedPath(const QByteArray& value) : saved_(qgetenv("PATH")) { qputenv("PATH", value); }
    ~ScopedPath() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

// The machine has no desktop to ask for an administrator's password, so a pkexec of the test's own
// records how it was started: its arguments one a line, and the name of its parent process.
TEST(PackageInstaller, HandsThePackageToTheHelperThroughPkexecWhoseParentWaitsForIt) {
    QTemporaryDir bin;
    const QString pkexec = bin.filePath(u"pkexec"_qs);
    const QString record = pkexec + u".record"_qs;
    writeFile(pkexec,
              "#!/bin/sh\n"
              "{ printf '%s\\n' \"$@\"; cat /proc/$PPID/comm; } > \"$0.partial\" && mv \"$0.partial\" "
              "\"$0.record\"\n");
    QFile::setPermissions(pkexec, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const ScopedPath path(bin.path().toUtf8() + ':' + qgetenv("PATH"));
    const QString package = bin.filePath(u"it's \"a\" $HOME `id` package.deb"_qs);

    ASSERT_TRUE(startPackageInstaller(package));

    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 10000));
    EXPECT_EQ(QString::fromUtf8(fileBytes(record)).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{updateHelperPath, package, u"sh"_qs}));
}

TEST(PackageInstaller, NoPkexecHandsNothingOver) {
    QTemporaryDir empty;
    const ScopedPath path(empty.path().toUtf8());

    EXPECT_FALSE(startPackageInstaller(empty.filePath(u"package.deb"_qs)));
}

}  // namespace
