#pragma once

#include <QIODevice>
#include <QString>
#include <functional>
#include <stdexcept>

namespace morvalen {

class ProgressDisplay;
class Volumes;

// The backup file is one zlib stream of the archive file and nothing else.

// A backup or restore step that failed: a file that cannot be opened, read or written, a write that
// took fewer bytes than it was given, compressed data that is damaged or incomplete.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// Told after every block how many of the total bytes have been handled.
using ByteProgress = std::function<void(qint64 done, qint64 total)>;

// Told after every piece how many bytes have been written in all.
using WrittenBytes = std::function<void(qint64 written)>;

// Compresses what aSource holds from its current position into aTarget as one complete zlib stream
// (level 1, window bits 15, memory level 8, default strategy), on every core.
void CompressStream(QIODevice& aSource, QIODevice& aTarget, const ByteProgress& report);

// Writes the data of the zlib stream in aSource to aTarget in pieces of at most 1024 bytes. Throws
// unless the stream is complete, its checksum right and nothing follows it; written may throw to stop.
void DecompressStream(QIODevice& aSource, QIODevice& aTarget, const ByteProgress& report,
                      const WrittenBytes& written);

// Compresses the file Hard into the file Disk. Disk is replaced only once it is complete and on disk.
void Zip(const QString& Hard, const QString& Disk, const ByteProgress& report);

// Compresses what aSource holds from its current position into the file Disk, the way Zip does.
void ZipFrom(QIODevice& aSource, const QString& Disk, const ByteProgress& report);

// Decompresses the backup file Disk into the file Hard. Hard is replaced only once the whole stream
// has been checked and written to disk. The stream says nothing of its size, so the volume's free
// space is watched while it is written (see RoomWatch); NotEnoughRoom stops it, and nothing is left.
void Unzip(const QString& Disk, const QString& Hard, const Volumes& volumes, const ByteProgress& report);

// Copies aSource to aTarget in blocks of 4096 bytes: the bar runs from 10 to the size of aSource, and
// after each block stands at the bytes written so far. Throws when fewer bytes reach aTarget.
void CopyBlocks(QIODevice& aSource, QIODevice& aTarget, ProgressDisplay& progress);

// Copies the file Info1 to the file Info2 with CopyBlocks. Info2 is replaced only once the copy is
// complete and on disk.
void Copydatazip(const QString& Info1, const QString& Info2, ProgressDisplay& progress);

}  // namespace morvalen
