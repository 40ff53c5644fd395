/*
 * Makes ZIP archives in memory: makeZip runs a libarchive writer whose output callback appends to
 * a byte array, so no file is touched. madeOnWindows then rewrites fields in the central directory
 * of such an archive, leaving the entries' data as it was.
 */
#include "support/TestZip.h"

#include <archive.h>
#include <archive_entry.h>

#include <QtEndian>
#include <memory>
#include <stdexcept>

namespace {

// As deleters of unique_ptr, these two free libarchive's objects also when check throws.
struct WriterFree {
    void operator()(archive* writer) const { archive_write_free(writer); }
};
struct EntryFree {
    void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

// libarchive takes the result as the number of bytes consumed; returning the full size means it
// has nothing to send again.
la_ssize_t append(archive*, void* out, const void* data, size_t size) {
    static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    return static_cast<la_ssize_t>(size);
}

// libarchive's codes fall below zero as they get worse, so a warning passes and anything more
// serious throws.
void check(int result, archive* writer) {
    if (result < ARCHIVE_WARN)
        throw std::runtime_error(archive_error_string(writer));
}

}  // namespace

QByteArray makeZip(const std::vector<ZipEntry>& entries) {
    QByteArray zip;
    const std::unique_ptr<archive, WriterFree> writer(archive_write_new());
    check(archive_write_set_format_zip(writer.get()), writer.get());
    // No padding after the archive, so that its bytes end where the ZIP ends.
    check(archive_write_set_bytes_in_last_block(writer.get(), 1), writer.get());
    // The writer keeps the address of zip, which is declared first and so outlives it.
    check(archive_write_open2(writer.get(), &zip, nullptr, append, nullptr, nullptr), writer.get());
    for (const ZipEntry& zipEntry : entries) {
        const std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        archive_entry_set_pathname_utf8(entry.get(), zipEntry.name.toUtf8().constData());
        archive_entry_set_perm(entry.get(), zipEntry.permissions);
        switch (zipEntry.kind) {
            case ZipEntry::Kind::File:
                archive_entry_set_filetype(entry.get(), AE_IFREG);
                archive_entry_set_size(entry.get(), zipEntry.contents.size());
                break;
            case ZipEntry::Kind::Folder:
                archive_entry_set_filetype(entry.get(), AE_IFDIR);
                break;
            case ZipEntry::Kind::Link:
                archive_entry_set_filetype(entry.get(), AE_IFLNK);
                archive_entry_set_symlink_utf8(entry.get(), zipEntry.contents.constData());
                break;
        }
        check(archive_write_header(writer.get(), entry.get()), writer.get());
        if (zipEntry.kind == ZipEntry::Kind::File)
            archive_write_data(writer.get(), zipEntry.contents.constData(),
                               static_cast<size_t>(zipEntry.contents.size()));
    }
    // Closing writes the central directory, so zip is complete only after this call.
    check(archive_write_close(writer.get()), writer.get());
    return zip;
}

QByteArray madeOnWindows(QByteArray zip) {
    // Offsets of the end record and of a central directory record, as the ZIP format lays them out.
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    if (end < 0)
        throw std::runtime_error("no end of central directory");
    const int count = qFromLittleEndian<quint16>(zip.constData() + end + 10);
    qsizetype record = qFromLittleEndian<quint32>(zip.constData() + end + 16);
    for (int i = 0; i < count; ++i) {
        char* header = zip.data() + record;
        const quint16 nameLength = qFromLittleEndian<quint16>(header + 28);
        // The name starts at byte 46 of the record: for "a/" the slash is at 46 + 2 - 1 = 47.
        const bool folder = header[46 + nameLength - 1] == '/';
        header[5] = 0;  // the host that made the entry: MS-DOS
        // Writing all 32 bits also clears the Unix mode held in the upper half.
        qToLittleEndian<quint32>(folder ? 0x10 : 0x20, header + 38);
        // Records vary in length: a 5-byte name with 9 bytes of extra field and no comment puts
        // the next one 46 + 5 + 9 = 60 bytes on.
        record += 46 + nameLength + qFromLittleEndian<quint16>(header + 30) +
                  qFromLittleEndian<quint16>(header + 32);
    }
    return zip;
}
