#include "update/PackageExtractor.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <memory>
#include <stdexcept>

namespace {

struct ReaderFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
struct WriterFree {
    void operator()(archive* writer) const { archive_write_free(writer); }
};
using Reader = std::unique_ptr<archive, ReaderFree>;
using Writer = std::unique_ptr<archive, WriterFree>;

[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(QStringLiteral("update package: %1").arg(why).toStdString());
}

[[noreturn]] void fail(archive* handle) {
    fail(QString::fromUtf8(archive_error_string(handle)));
}

// Names are checked with both separators, since "\" separates folders on Windows.
bool staysInside(const QString& name) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const QStringList parts = name.split(separators, Qt::SkipEmptyParts);
    const bool absolute = name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(drive);
    return !absolute && !parts.isEmpty() && !parts.contains(QStringLiteral(".."));
}

QString checkedName(archive_entry* entry) {
    const char* utf8 = archive_entry_pathname_utf8(entry);
    const QString name = utf8 ? QString::fromUtf8(utf8) : QString();
    if (!staysInside(name))
        fail(QStringLiteral("entry \"%1\" leaves the folder").arg(name));
    if (archive_entry_hardlink(entry))
        fail(QStringLiteral("entry \"%1\" is a hard link").arg(name));
    switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
        case AE_IFDIR:
            return name;
        case AE_IFLNK: {
            // A target without ".." only reaches down from its own folder, so chains of links stay inside
            // too.
            const char* target = archive_entry_symlink_utf8(entry);
            if (!target || !staysInside(QString::fromUtf8(target)))
                fail(QStringLiteral("link \"%1\" points outside the folder").arg(name));
            return name;
        }
        default:
            fail(QStringLiteral("entry \"%1\" is neither a file, a folder nor a link").arg(name));
    }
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

void extractPackage(const QByteArray& zip, const QString& targetFolder) {
    // Without links in its own path, so that the writer's refusal to write through links concerns the package
    // only.
    const QString base = QFileInfo(targetFolder).canonicalFilePath();
    if (base.isEmpty())
        fail(QStringLiteral("no folder %1").arg(targetFolder));

    const Reader reader(archive_read_new());
    // The central directory is what every ZIP tool lists, so the package unpacks as its publisher saw it.
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_memory(reader.get(), zip.constData(), static_cast<size_t>(zip.size())) !=
        ARCHIVE_OK)
        fail(reader.get());
    const Writer writer = diskWriter();

    archive_entry* entry = nullptr;
    int result;
    while ((result = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK ||
           result == ARCHIVE_WARN) {
        const QString name = checkedName(entry);
        archive_entry_update_pathname_utf8(entry, (base + u'/' + name).toUtf8().constData());
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            fail(writer.get());
        copyData(reader.get(), writer.get());
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            fail(writer.get());
    }
    if (result != ARCHIVE_EOF)
        fail(reader.get());
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        fail(writer.get());
}
