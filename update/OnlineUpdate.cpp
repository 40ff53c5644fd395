/*
 * Takes one update from the click to the hand-over. chk_update compares the version texts and asks
 * the operator, DownloadFile saves the package, and EndUpdate checks it, prepares the files and
 * starts the script or the installer. The steps after the question report failure by throwing:
 * chk_update catches it at the end, so a failed step keeps the later ones from running. The
 * release form decides the package's name, its place and the way it is handed over.
 */
#include "update/OnlineUpdate.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>
#include <utility>

#include "seams/Dialogs.h"
#include "update/DebianPackage.h"
#include "update/PackageExtractor.h"
#include "update/PackageSignature.h"
#include "update/ReleaseVersion.h"
#include "update/UpdateScript.h"
#include "update/UpdateTexts.h"
#include "update/VerifiedPackageInstall.h"

namespace morvalen {

namespace {

// The pause between saving the package and unpacking it.
constexpr int settleMs = 2000;
// The version text and the signature are a few dozen bytes; a longer answer is not one of them.
constexpr qint64 smallAnswerBytes = 4096;

[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(why.toStdString());
}

// QSaveFile writes to a temporary file and renames it in commit, so path never holds half of the
// contents.
void saveFile(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// Leftovers of an interrupted update must never be installed with the new release.
void emptyFolder(const QString& path) {
    // removeRecursively would go through a link and delete the contents of the folder it points
    // to.
    if (QFileInfo(path).isSymLink())
        fail(QStringLiteral("%1 is a link").arg(path));
    // A missing folder counts as removed, and mkpath then creates it.
    if (!QDir(path).removeRecursively() || !QDir().mkpath(path))
        fail(QStringLiteral("%1 cannot be emptied").arg(path));
}

}  // namespace

// Members are initialised in the order of their declaration: versionClient comes after settings
// because timeouts() reads them.
OnlineUpdate::OnlineUpdate(UpdateSettings updateSettings, const QString& homeFolder, ReleaseForm releaseForm,
                           const QString& programVersion, Dialogs& dialogService,
                           ProgressDisplay& downloadProgress, UpdateSeams platform)
    : settings(std::move(updateSettings)),
      updateHome(homeFolder),
      form(releaseForm),
      ver(programVersion),
      dialogs(dialogService),
      progress(downloadProgress),
      seams(std::move(platform)),
      versionClient(timeouts()) {}

void OnlineUpdate::chk_update() {
    QString serverVersion;
    try {
        serverVersion =
            QString::fromUtf8(versionClient.get(serverUrl(u"/update/morvalen.txt"_qs), smallAnswerBytes));
    } catch (const std::exception&) {
        // An equal version ends the check below, as if the server had nothing new.
        serverVersion = ver;
    }
    // The texts are compared for equality only, so an older version or an added line break also
    // leads to the question. EndUpdate later judges which release is newer.
    if (serverVersion == ver)
        return;
    // A package from an earlier run goes even if the operator declines.
    QFile::remove(packagePath());
    if (!updateHome.mkpath(u"Update"_qs))
        fail(QStringLiteral("%1 cannot be created").arg(updateFolder()));
    if (!dialogs.ask(UpdateTexts::updateQuestion, DialogIcon::Warning))
        return;
    try {
        DownloadFile();
    } catch (const std::exception&) {
        // The update ends silently; the next click starts with a fresh version check.
    }
}

void OnlineUpdate::reportUnfinishedUpdate() {
    // The failure file is only looked for, not removed, so the message returns at each call while
    // it exists.
    if (QFileInfo::exists(updateHome.filePath(updateFailureFileName())))
        dialogs.inform(UpdateTexts::unfinishedUpdateMessage);
}

void OnlineUpdate::DownloadFile() {
    // A failed download throws before saveFile runs; with the old package gone first, none is left
    // to be mistaken for the new one.
    QFile::remove(packagePath());
    seams.setWindowTitle(UpdateTexts::downloadTitle);
    {
        HttpFetch downloadClient(timeouts());
        saveFile(packagePath(), downloadClient.get(serverUrl(u"/update/"_qs + packageName()),
                                                   settings.maxPackageBytes, &progress));
    }
    seams.wait(settleMs);
    EndUpdate();
}

void OnlineUpdate::EndUpdate() {
    // The file is read once, and the signature check, the version check and the unpacking share
    // these bytes, so a later change to the file cannot reach them.
    const QByteArray package = readFile(packagePath());
    const QByteArray signature = fetchSignature();
    // This check precedes releaseOf, so unsigned bytes reach neither package reader.
    if (!isPackageSignedBy(package, signature, settings.publicKey))
        fail(QStringLiteral("%1 is not signed by the release key").arg(packagePath()));
    // The server's version text is not signed; the package's own is.
    const QString release = releaseOf(package);
    if (!isNewerRelease(release, ver))
        fail(QStringLiteral("the package holds release %1, which is not newer than %2").arg(release, ver));
    // The script works on unpacked files and needs no signature; the update helper checks the
    // package itself and needs the signature beside it.
    if (form == ReleaseForm::Folder)
        unpackForScript(package);
    else
        saveFile(signaturePathOf(packagePath()), signature);
    seams.setWindowTitle(UpdateTexts::aboutTitle);
    dialogs.inform(UpdateTexts::runAgainMessage);
    // The program goes on running when nothing has taken over the update.
    if (!handOver())
        fail(u"the update was not handed over"_qs);
    seams.quitProgram();
}

QByteArray OnlineUpdate::fetchSignature() {
    HttpFetch signatureClient(timeouts());
    return signatureClient.get(serverUrl(u"/update/"_qs + packageName() + u".sig"_qs), smallAnswerBytes);
}

// Read from the bytes whose signature was checked, never from the file again.
QString OnlineUpdate::releaseOf(const QByteArray& package) const {
    // For a ZIP, checkPackage also checks every entry, so a refused package throws before "Update"
    // is emptied.
    return form == ReleaseForm::Folder ? checkPackage(package) : debianPackageVersion(package);
}

void OnlineUpdate::unpackForScript(const QByteArray& package) {
    emptyFolder(updateFolder());
    extractPackage(package, updateFolder());
    // Written last, so that a failed extraction writes no script for a partly filled folder.
    writeScript();
}

bool OnlineUpdate::handOver() {
    if (form == ReleaseForm::Folder)
        return seams.startScript(updateHome.filePath(updateScriptFileName()));
    return seams.installPackage(packagePath());
}

void OnlineUpdate::writeScript() {
    saveFile(updateHome.filePath(updateScriptFileName()), updateScriptText(updateHome.absolutePath()));
}

QUrl OnlineUpdate::serverUrl(const QString& path) const {
    QUrl url = settings.server;
    QString base = url.path();
    // With the server path "/files/", the path "/update/morvalen.txt" becomes
    // "/files/update/morvalen.txt" and not "/files//update/morvalen.txt".
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

HttpTimeouts OnlineUpdate::timeouts() const {
    // Filled by position: both fields are int, so swapping them would still compile.
    return {settings.connectTimeoutMs, settings.stallTimeoutMs};
}

QString OnlineUpdate::packageName() const {
    return form == ReleaseForm::Folder ? u"Morvalen.zip"_qs : debianPackageFileName;
}

// The Debian package waits in "Update", its signature beside it, until the update helper has copied it.
QString OnlineUpdate::packagePath() const {
    // The ZIP lies beside "Update", since unpackForScript empties that folder and the script
    // copies what it holds.
    if (form == ReleaseForm::Folder)
        return updateHome.filePath(packageName());
    return QDir(updateFolder()).filePath(packageName());
}

QString OnlineUpdate::updateFolder() const {
    // chk_update and isInstallationData spell this folder name themselves and must change with it.
    return updateHome.filePath(u"Update"_qs);
}

}  // namespace morvalen
