/*
 * Drives a child process that checks passwords and converts archives, then swaps the converted
 * file into place. convert() works inside the window's showWhile: the child's output lines become
 * bar positions and a summary of tables, and this process then verifies the new archive against
 * that summary. Only when showWhile returns without throwing does putInPlace rename anything, so
 * until then the legacy file keeps its name. A ConversionFailed or other std::exception on the way
 * removes the temporary archive and reaches the caller as ConversionFailed.
 */
#include "legacy/LegacyConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "legacy/ArchiveConversion.h"
#include "legacy/ChildProcess.h"
#include "legacy/ConversionCheck.h"
#include "legacy/ImportLines.h"
#include "seams/ProgressDisplay.h"

namespace morvalen {

namespace {

// Bar positions: the child converts up to 700, builds previews up to 800 and checks up to 900; this
// process checks up to 1000.
constexpr qint64 kBarConverted = 700;
constexpr qint64 kBarPreviewed = 800;
constexpr qint64 kBarCheckedByChild = 900;
constexpr qint64 kBarEnd = 1000;

// Maps done out of total onto the stretch between from and to: 5 of 20 between 700 and 800 gives
// 700 + 100 * 5 / 20 = 725. A done beyond total stops at to, and a total of zero or less gives
// from instead of dividing by zero.
qint64 barPosition(qint64 from, qint64 to, qint64 done, qint64 total) {
    return total > 0 ? from + (to - from) * std::min(done, total) / total : from;
}

qint64 barPositionOf(const ImportProgress& step) {
    switch (step.step) {
        case ImportStep::Converting:
            return barPosition(0, kBarConverted, step.done, step.total);
        case ImportStep::Previewing:
            return barPosition(kBarConverted, kBarPreviewed, step.done, step.total);
        case ImportStep::Verifying:
            return barPosition(kBarPreviewed, kBarCheckedByChild, step.done, step.total);
    }
    return 0;
}

QByteArray passwordInput(const QString& typed) {
    return typed.toUtf8() + '\n';
}

// The name stays in the folder of path, so that putInPlace renames within one directory, and the
// random tag keeps separate runs from sharing a file.
QString temporaryNameBeside(const QString& path) {
    const QFileInfo info(path);
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    return info.absoluteDir().filePath(info.fileName() + u'.' + tag + QStringLiteral(".converting"));
}

QString reasonOf(const ChildEnd& end) {
    // Splitting an empty text still gives one empty element, so last() is valid here; the message
    // with the exit status is then used instead.
    const QStringList lines = end.errorTail.trimmed().split(u'\n');
    if (!lines.last().isEmpty())
        return lines.last();
    return QStringLiteral("the import ended with status %1 after \"%2\"").arg(end.exitCode).arg(end.lastLine);
}

ConversionSummary importInChild(const ChildCommand& command, ProgressDisplay& progress) {
    ConversionSummary summary;
    qint64 position = 0;
    const ChildEnd end = runChild(
        command,
        [&](const QString& line) {
            if (const std::optional<TableSummary> table = parseSummaryLine(line)) {
                summary.push_back(*table);
            } else if (const std::optional<ImportProgress> step = parseProgressLine(line)) {
                position = barPositionOf(*step);
                progress.setPosition(position);
            }
        },
        [&] { progress.setPosition(position); });
    // A zero exit status is not enough: the last line must also be kDoneLine, so output that stops
    // short of it counts as a failure.
    if (end.exitCode != 0 || end.lastLine != kDoneLine)
        throw ConversionFailed(reasonOf(end));
    if (summary.empty())
        throw ConversionFailed(QStringLiteral("the import reported no table"));
    return summary;
}

// The legacy file steps aside first and the new archive takes its name; should that fail, the legacy
// file gets its name back.
QString putInPlace(const QString& path, const QString& converted) {
    const QString kept = keptLegacyName(path);
    if (!QFile::rename(path, kept))
        throw ConversionFailed(QStringLiteral("cannot rename %1 to %2").arg(path, kept));
    // QFile::rename does not overwrite an existing file, so path has to be vacated by the first
    // rename before the new archive can take it.
    if (!QFile::rename(converted, path)) {
        QFile::rename(kept, path);
        throw ConversionFailed(QStringLiteral("cannot rename %1 to %2").arg(converted, path));
    }
    return kept;
}

}  // namespace

QString keptLegacyName(const QString& path) {
    const QFileInfo info(path);
    // A name without a suffix gets mdb: archive is kept as archive-old.mdb, while data.2003.mdb
    // loses only its last suffix and is kept as data.2003-old.mdb.
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("mdb") : info.suffix();
    const QString base =
        info.absoluteDir().filePath(info.suffix().isEmpty() ? info.fileName() : info.completeBaseName());
    QString kept = base + QStringLiteral("-old.") + suffix;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = base + QStringLiteral("-old-%1.").arg(n) + suffix;
    return kept;
}

LegacyConversion::LegacyConversion(const QString& toolPath, ProgressWindow& window)
    : toolPath_(toolPath), window_(window) {}

LegacyLogin LegacyConversion::checkPassword(const QString& path, const QString& typed) const {
    const ChildCommand command{toolPath_,
                               {QStringLiteral("legacy-password"), path, QStringLiteral("--password-stdin")},
                               passwordInput(typed)};
    ChildEnd end;
    try {
        end = runChild(
            command, [](const QString&) {}, [] {});
    } catch (const ChildFailed& e) {
        throw ConversionFailed(e.what());
    }
    // This status is an answer, not a failure, so it is returned as Refused before the check below
    // turns other nonzero statuses into exceptions.
    if (end.exitCode == kWrongPasswordStatus)
        return LegacyLogin::Refused;
    if (end.exitCode != 0 || end.lastLine != kDoneLine)
        throw ConversionFailed(reasonOf(end));
    return LegacyLogin::Accepted;
}

QString LegacyConversion::convert(const QString& path, const QString& typed) {
    const QString converted = temporaryNameBeside(path);
    const ChildCommand command{
        toolPath_,
        {QStringLiteral("import"), path, converted, QStringLiteral("--password-stdin")},
        passwordInput(typed)};
    try {
        window_.showWhile([&](ProgressDisplay& progress) {
            progress.setRange(0, kBarEnd);
            const ConversionSummary summary = importInChild(command, progress);
            verifyConvertedArchive(converted, summary, [&](qint64 done, qint64 total) {
                progress.setPosition(barPosition(kBarCheckedByChild, kBarEnd, done, total));
            });
        });
        return putInPlace(path, converted);
    } catch (const ConversionFailed&) {
        removeConvertedArchive(converted);
        throw;
    } catch (const std::exception& e) {
        removeConvertedArchive(converted);
        throw ConversionFailed(e.what());
    }
}

}  // namespace morvalen
