#include "update/PackageExtractor.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFileInfo>
#include <memory>
#include <optional>
#include <stdexcept>

#include "update/PackageContents.h"
#include "update/ReleaseVersion.h"

namespace morvalen {

namespace {

struct ReaderFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
struct WriterFree {
    void operator()(archive* writer) const { archive_write_free(writer); }
};
using Reader = std::unique_ptr<archive, ReaderFree>;
using Writer = std::unique_ptr<archive, WriterFree>;

// A version text is a few characters; anything longer is not one.
constexpr size_t versionFileLimit = 64;

[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(QStringLiteral("update package: %1").arg(why).toStdString());
}

[[noreturn]] void fail(archive* handle) {
    fail(QString::fromUtf8(archive_error_string(handle)));
}

QString checkedName(archive_entry* entry) {
    const char* utf8 = archive_entry_pathname_utf8(entry);
    const QString name = utf8 ? QString::fromUtf8(utf8) : QString();
    if (!staysInside(name))
        fail(QStringLiteral("entry \"%1\" leaves the folder").arg(name));
    if (isInstallationData(name))
        fail(QStringLiteral("entry \"%1\" would replace the installation's own data").arg(name));
    if (archive_entry_hardlink(entry))
        fail(QStringLiteral("entry \"%1\" is a hard link").arg(name));
    switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
        case AE_IFDIR:
            return name;
        case AE_IFLNK: {
            // A target without ".." only reaches down from its own folder, so chains of links stay inside
            // too.
            const char* utf8Target = archive_entry_symlink_utf8(entry);
            const QString target = utf8Target ? QString::fromUtf8(utf8Target) : QString();
            if (!staysInside(target) || isInstallationData(target))
                fail(QStringLiteral("link \"%1\" points outside the program's files").arg(name));
            return name;
        }
        default:
            fail(QStringLiteral("entry \"%1\" is neither a file, a folder nor a link").arg(name));
    }
}

Reader openPackage(const QByteArray& zip) {
    Reader reader(archive_read_new());
    // The central directory is what every ZIP tool lists, so the package unpacks as its publisher saw it.
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_memory(reader.get(), zip.constData(), static_cast<size_t>(zip.size())) !=
        ARCHIVE_OK)
        fail(reader.get());
    return reader;
}

// Calls handle(reader, entry, name) for every entry of the package in turn, each checked first.
template <typename Handle>
void forEachEntry(const QByteArray& zip, Handle handle) {
    const Reader reader = openPackage(zip);
    archive_entry* entry = nullptr;
    int result;
    while ((result = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || result == ARCHIVE_WARN)
        handle(reader.get(), entry, checkedName(entry));
    if (result != ARCHIVE_EOF)
        fail(reader.get());
}

QString readVersionFile(archive* reader) {
    char text[versionFileLimit + 1];
    size_t length = 0;
    la_ssize_t read;
    while ((read = archive_read_data(reader, text + length, sizeof text - length)) > 0)
        length += static_cast<size_t>(read);
    if (read < 0)
        fail(reader);
    if (length > versionFileLimit)
        fail(QStringLiteral("%1 is longer than a version text").arg(packageVersionFileName));
    return QString::fromUtf8(text, static_cast<qsizetype>(length));
}

void copyData(archive* reader, archive* writer) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int result;
    while ((result = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
            fail(writer);
    }
    if (result != ARCHIVE_EOF)
        fail(reader);
}

Writer diskWriter() {
    Writer writer(archive_write_disk_new());
    // Entries get absolute names below the target folder (the writer works relative to the current
    // folder otherwise), so absolute names are refused by staysInside rather than by the flag.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    return writer;
}

}  // namespace

QString checkPackage(const QByteArray& zip) {
    std::optional<QString> version;
    forEachEntry(zip, [&](archive* reader, archive_entry* entry, const QString& name) {
        if (name == packageVersionFileName && archive_entry_filetype(entry) == AE_IFREG)
            version = readVersionFile(reader);
    });
    if (!version)
        fail(QStringLiteral("no %1").arg(packageVersionFileName));
    if (!releaseVersion(*version))
        fail(QStringLiteral("%1 holds \"%2\", not a version text").arg(packageVersionFileName, *version));
    return *version;
}

void extractPackage(const QByteArray& zip, const QString& targetFolder) {
    // Without links in its own path, so that the writer's refusal to write through links concerns the package
    // only.
    const QString base = QFileInfo(targetFolder).canonicalFilePath();
    if (base.isEmpty())
        fail(QStringLiteral("no folder %1").arg(targetFolder));
    checkPackage(zip);

    const Writer writer = diskWriter();
    forEachEntry(zip, [&](archive* reader, archive_entry* entry, const QString& name) {
        if (archive_entry_filetype(entry) == AE_IFREG && isProgramExecutable(name))
            archive_entry_set_perm(entry, 0755);
        archive_entry_update_pathname_utf8(entry, (base + u'/' + name).toUtf8().constData());
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            fail(writer.get());
        copyData(reader, writer.get());
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            fail(writer.get());
    });
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        fail(writer.get());
}

}  // namespace morvalen
