#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zlib.h>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "database/ArchiveFile.h"
#include "seams/ProgressDisplay.h"
#include "session/SystemSettings.h"

using namespace morvalen;

// Helpers shared by the backup tests: real SQLite files, a device that fails, a recorded bar.

// The texts the operator sees during a backup or a restore, written out here independently of the program.
inline const QString kAskBackup = QStringLiteral("آيا ميخواهيداز اين اطلاعات پشتيبان تهيه نماييد؟");
inline const QString kAskRestore = QStringLiteral("آيا ميخواهيد اطلاعات را بازيابي نماييد؟");
inline const QString kNoRoom = QStringLiteral("اشتباه در ذخيره سازي");
inline const QString kBackedUp = QStringLiteral("عمليات پشتيبانگيري به درستي انجام گرفت");
inline const QString kNoBackupFile = QStringLiteral("فايل پشتيبان در اين مسير وجود ندارد");
inline const QString kRestored = QStringLiteral("عمليات بازيابي به درستي انجام گرفت");
inline const QString kFailed = QStringLiteral("اشتباه در انجام عمليات رخ داد");

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* stream) {
    *stream << '"' << text.toStdString() << '"';
}

// One open SQLite connection, closed at the end of the scope.
class SqliteConnection {
public:
    explicit SqliteConnection(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
    }
    ~SqliteConnection() { sqlite3_close(db_); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }
    // The first column of every row of sql, as text.
    QStringList column(const char* sql) {
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return values;
        }
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3* db_ = nullptr;
};

// Writes an archive of this installation at path with customers named after the tag and a yearly
// table with a few blob rows of incompressible bytes, the way stored pictures are; all of it in the
// file itself.
inline void makeArchive(const QString& path, const QString& tag, int customers = 40) {
    createArchive(path, SystemSettings().databasePassword);
    SqliteConnection db(path);
    db.exec("BEGIN");
    db.exec(
        "CREATE TABLE \"1400\" (ID INTEGER PRIMARY KEY AUTOINCREMENT, radif_info NUMBER, sizefile NUMBER,"
        " fldfile BLOB)");
    for (int i = 0; i < customers; ++i)
        db.exec(QStringLiteral("INSERT INTO Customer (name) VALUES ('%1 %2')").arg(tag).arg(i).toUtf8());
    db.exec(
        "INSERT INTO \"1400\" (radif_info, fldfile) SELECT ID, randomblob(3000) FROM Customer WHERE ID % 8 = "
        "0");
    db.exec("COMMIT");
}

inline QStringList customerNames(const QString& path) {
    SqliteConnection db(path);
    return db.column("SELECT name FROM Customer ORDER BY ID");
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

// The permission bits of a file as an octal mode: 0600 is read and write for its owner alone.
inline int fileMode(const QString& path) {
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    const std::pair<QFileDevice::Permission, int> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 0040}, {QFileDevice::WriteGroup, 0020}, {QFileDevice::ExeGroup, 0010},
        {QFileDevice::ReadOther, 0004}, {QFileDevice::WriteOther, 0002}, {QFileDevice::ExeOther, 0001}};
    int mode = 0;
    for (const auto& [permission, bit] : bits)
        if (permissions & permission)
            mode |= bit;
    return mode;
}

// What Python's zlib makes of the file: an independent reader of the backup format.
inline QByteArray pythonInflate(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zlib; "
                                 "sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1], 'rb').read()))"),
                  path});
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}

// A backup file of a few hundred kilobytes that inflates to `inflated` zero bytes.
inline void writeBomb(const QString& path, qint64 inflated) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    z_stream stream{};
    ASSERT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
    std::vector<char> zeros(1024 * 1024);
    std::vector<char> packed(1024 * 1024);
    qint64 left = inflated;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const qint64 chunk = std::min<qint64>(left, qint64(zeros.size()));
        left -= chunk;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
        stream.avail_in = uInt(chunk);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(packed.data());
            stream.avail_out = uInt(packed.size());
            deflate(&stream, flush);
            file.write(packed.data(), qint64(packed.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
}

// A write-only device that takes the first `capacity` bytes and then refuses, like a full disk.
class FailDevice : public QIODevice {
public:
    explicit FailDevice(qint64 capacity) : capacity_(capacity) { open(QIODevice::WriteOnly); }

    QByteArray written;
    qint64 largestWrite = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        largestWrite = std::max(largestWrite, size);
        const qint64 taken = std::min(size, capacity_ - written.size());
        if (taken <= 0)
            return -1;
        written.append(data, taken);
        return taken;
    }

private:
    qint64 capacity_;
};

// The bar as the procedures leave it, and every position it took.
class RecordedProgress : public ProgressDisplay {
public:
    void setRange(qint64 low, qint64 high) override {
        minimum = low;
        maximum = high;
        ranges.push_back({low, high});
    }
    void setPosition(qint64 at) override {
        position = at;
        positions.push_back(at);
        if (onPosition)
            onPosition();
    }

    qint64 minimum = 0;
    qint64 maximum = 0;
    qint64 position = -1;
    std::vector<std::pair<qint64, qint64>> ranges;
    std::vector<qint64> positions;
    // Runs after every move of the bar: what happens meanwhile, at a known point of the work.
    std::function<void()> onPosition;
};
