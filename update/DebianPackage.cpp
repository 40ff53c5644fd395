#include "update/DebianPackage.h"

#include <archive.h>
#include <archive_entry.h>

#include <QStringList>
#include <memory>
#include <stdexcept>

namespace morvalen {

namespace {

struct ReaderFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ReaderFree>;

// A control archive holds a few small files; the control file itself is a few hundred bytes.
constexpr qint64 controlArchiveLimit = qint64{16} * 1024 * 1024;
constexpr qint64 controlFileLimit = 1024 * 1024;

[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(QStringLiteral("Debian package: %1").arg(why).toStdString());
}

[[noreturn]] void fail(archive* reader) {
    fail(QString::fromUtf8(archive_error_string(reader)));
}

Reader openReader(const QByteArray& bytes, int (*supportFormat)(archive*)) {
    Reader reader(archive_read_new());
    archive_read_support_filter_all(reader.get());
    supportFormat(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.constData(), static_cast<size_t>(bytes.size())) !=
        ARCHIVE_OK)
        fail(reader.get());
    return reader;
}

QByteArray readEntry(archive* reader, qint64 limit, const QString& name) {
    QByteArray data;
    char block[65536];
    la_ssize_t read;
    while ((read = archive_read_data(reader, block, sizeof block)) > 0) {
        if (data.size() + read > limit)
            fail(QStringLiteral("%1 is larger than %2 bytes").arg(name).arg(limit));
        data.append(block, read);
    }
    if (read < 0)
        fail(reader);
    return data;
}

// The first entry of the archive named one of names, read whole; at most limit bytes.
QByteArray entryOf(const QByteArray& bytes, int (*supportFormat)(archive*), const QStringList& names,
                   qint64 limit) {
    const Reader reader = openReader(bytes, supportFormat);
    archive_entry* entry = nullptr;
    int result;
    while ((result = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        for (const QString& wanted : names)
            if (name == wanted)
                return readEntry(reader.get(), limit, name);
    }
    if (result != ARCHIVE_EOF)
        fail(reader.get());
    fail(QStringLiteral("no %1").arg(names.first()));
}

// The fields of the control file's one paragraph are "Name: value" lines; lines that go on a value
// begin with a blank. Field names do not depend on letter case.
QString versionField(const QByteArray& control) {
    QStringList versions;
    for (const QByteArray& line : control.split('\n')) {
        if (line.trimmed().isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        if (line.startsWith(' ') || line.startsWith('\t') || colon < 0)
            continue;
        if (line.left(colon).trimmed().compare("Version", Qt::CaseInsensitive) == 0)
            versions << QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    if (versions.size() != 1)
        fail(QStringLiteral("its control file names %1 versions").arg(versions.size()));
    return versions.first();
}

}  // namespace

// A Debian package is an ar archive whose member "control.tar" (compressed in one of several ways)
// holds the control file.
QString debianPackageVersion(const QByteArray& package) {
    const QByteArray controlArchive =
        entryOf(package, archive_read_support_format_ar,
                {u"control.tar.xz"_qs, u"control.tar.zst"_qs, u"control.tar.gz"_qs, u"control.tar"_qs},
                controlArchiveLimit);
    const QByteArray control = entryOf(controlArchive, archive_read_support_format_tar,
                                       {u"./control"_qs, u"control"_qs}, controlFileLimit);
    return versionField(control);
}

}  // namespace morvalen
