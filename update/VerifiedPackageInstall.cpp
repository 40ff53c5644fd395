/*
 * Loads a package and its signature into memory, checks them there, and gives the installer a new
 * file written from the checked bytes. The original path is not opened again after the first read,
 * so a later change to that file cannot reach the installer. Each failed step throws, which keeps
 * the steps after it from running.
 */
#include "update/VerifiedPackageInstall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "update/DebianPackage.h"
#include "update/PackageSignature.h"
#include "update/ReleaseVersion.h"
#include "update/UpdateSettings.h"

namespace morvalen {

namespace {

// A signature is 64 bytes.
constexpr qint64 signatureLimit = 4096;

[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(why.toStdString());
}

// Closes the descriptor on every way out of readRegularFile, throws included; the negative value
// of a failed open is held but not closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Root reads a path that the operator chose: a link, a pipe that never ends or a device is not a
// package, and is refused rather than followed or waited for.
QByteArray readRegularFile(const QString& path, qint64 limit) {
    // O_NOFOLLOW makes open fail when the last part of the path is a link, and O_NONBLOCK keeps it
    // from waiting for a pipe's writer.
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    // fstat asks about the file already opened, not about whatever the path names by now.
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0)
        fail(QStringLiteral("%1 cannot be read").arg(path));
    if (!S_ISREG(status.st_mode))
        fail(QStringLiteral("%1 is not a regular file").arg(path));
    if (status.st_size > limit)
        fail(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limit));
    QByteArray bytes;
    char block[65536];
    ssize_t read;
    while ((read = ::read(file.get(), block, sizeof block)) > 0) {
        // The file may grow after fstat, so the limit is checked again before each block is added.
        if (bytes.size() + read > limit)
            fail(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limit));
        bytes.append(block, read);
    }
    if (read < 0)
        fail(QStringLiteral("%1 cannot be read").arg(path));
    return bytes;
}

void writeCopy(const QString& path, const QByteArray& bytes) {
    QFile copy(path);
    // NewOnly fails if the file already exists; flush brings out a write error here, where it can
    // still be reported.
    if (!copy.open(QIODevice::NewOnly) || copy.write(bytes) != bytes.size() || !copy.flush())
        fail(QStringLiteral("%1 cannot be written: %2").arg(path, copy.errorString()));
}

}  // namespace

int installVerifiedPackage(const QString& packagePath, const QByteArray& publicKey,
                           const QString& installedVersion,
                           const std::function<int(const QString& verifiedCopy)>& install) {
    // The limit is the default of UpdateSettings: 256 * 1024 * 1024 = 268435456 bytes.
    const QByteArray package = readRegularFile(packagePath, UpdateSettings().maxPackageBytes);
    const QByteArray signature = readRegularFile(signaturePathOf(packagePath), signatureLimit);
    if (!isPackageSignedBy(package, signature, publicKey))
        fail(QStringLiteral("%1 is not signed by the release key").arg(packagePath));
    // The package is parsed only after its signature has been verified.
    const QString release = debianPackageVersion(package);
    // An equal release is refused too: 1400.08.06.0 does not replace 1400.08.06.
    if (!isNewerRelease(release, installedVersion))
        fail(QStringLiteral("%1 holds release %2, which is not newer than %3")
                 .arg(packagePath, release, installedVersion));
    // A new folder of mode 0700, made by this process: nobody else may write in it.
    const QTemporaryDir verified;
    if (!verified.isValid())
        fail(QStringLiteral("no folder for the verified package: %1").arg(verified.errorString()));
    const QString copy = verified.filePath(debianPackageFileName);
    writeCopy(copy, package);
    // The folder and the copy are deleted when this function returns, so install must have
    // finished with the file by then.
    return install(copy);
}

}  // namespace morvalen
