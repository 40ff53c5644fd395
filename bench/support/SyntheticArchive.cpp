/*
 * Fills archives through plain SQLite calls rather than the program's data module. Each fill
 * function opens its own connection, runs its inserts inside one transaction with statements
 * prepared once, and finalizes them before closing. Picture records go through fileRecord, which
 * writes a row in Image_info and then a row in the year's table that refers back to it. Random
 * values come from generators with fixed seeds, so equal arguments give equal values on every run.
 */
#include "bench/support/SyntheticArchive.h"

#include <sqlite3.h>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace {

const QStringList names = {
    QStringLiteral("علي"),   QStringLiteral("محمد"),  QStringLiteral("رضا"),  QStringLiteral("حسين"),
    QStringLiteral("مهدي"),  QStringLiteral("سارا"),  QStringLiteral("مریم"), QStringLiteral("فاطمه"),
    QStringLiteral("زهرا"),  QStringLiteral("کاوه"),  QStringLiteral("نیما"), QStringLiteral("پریسا"),
    QStringLiteral("اکبر"),  QStringLiteral("یاسر"),  QStringLiteral("مینا"), QStringLiteral("الهام"),
    QStringLiteral("بهرام"), QStringLiteral("شیرین"), QStringLiteral("کیان"), QStringLiteral("ژاله"),
};
// Some entries use the Arabic yeh and others the Persian one, so letters that look alike are
// stored under different code points.
const QStringList families = {
    QStringLiteral("رضايي"),  QStringLiteral("محمدي"), QStringLiteral("احمدی"), QStringLiteral("کریمی"),
    QStringLiteral("حسيني"),  QStringLiteral("موسوی"), QStringLiteral("جعفري"), QStringLiteral("صادقی"),
    QStringLiteral("کاظمي"),  QStringLiteral("رحیمی"), QStringLiteral("نوری"),  QStringLiteral("قاسمي"),
    QStringLiteral("یزدانی"), QStringLiteral("شریفی"), QStringLiteral("ملکی"),  QStringLiteral("بهرامي"),
};

const QStringList subjects = {
    QStringLiteral("عکس پرسنلی"), QStringLiteral("کارت ملي"),  QStringLiteral("شناسنامه"),
    QStringLiteral("قبض"),        QStringLiteral("رسید خرید"), QStringLiteral("عکس يادگاري"),
    QStringLiteral("فاکتور"),     QStringLiteral("قرارداد"),   QStringLiteral("گواهینامه"),
};

// Accepts the three codes that mean success, for calls that finish as well as for steps. Anything
// else throws with the connection's latest message, so call it before the connection is used
// again.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

sqlite3* openArchive(const QString& archive) {
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(archive).constData(), &db), db);
    return db;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    return statement;
}

void bindText(sqlite3_stmt* statement, int index, const QByteArray& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so callers may pass temporaries such as
    // date.left(4).
    sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Harmless to repeat, as both statements skip what exists already. The name is all digits, which
// SQL accepts as an identifier only in quotes.
void createYearTable(sqlite3* db, int year) {
    const QByteArray name = QByteArray::number(year);
    check(sqlite3_exec(
              db,
              ("create table if not exists \"" + name +
               "\"(ID integer primary key autoincrement,radif_info number,sizefile number,fldfile blob)")
                  .constData(),
              nullptr, nullptr, nullptr),
          db);
    check(sqlite3_exec(
              db,
              ("create index if not exists \"" + name + "_radif_info\" on \"" + name + "\"(radif_info)")
                  .constData(),
              nullptr, nullptr, nullptr),
          db);
}

// Files one record and its blob; returns the record's ID.
qint64 fileRecord(sqlite3* db, sqlite3_stmt* record, sqlite3_stmt* blobRow, qint64 customer,
                  const QByteArray& date, const QByteArray& description, const QByteArray& blob) {
    sqlite3_bind_int64(record, 1, customer);
    bindText(record, 2, date);
    // The first four characters name the year's table: "1400/05/10" gives "1400". The caller must
    // pass the blobRow statement that inserts into that same table.
    bindText(record, 3, date.left(4));
    bindText(record, 4, description);
    check(sqlite3_step(record), db);
    // A stepped statement takes new bindings only after a reset.
    sqlite3_reset(record);
    // Read before the blob row is inserted, since that insert replaces the connection's last row
    // ID with its own.
    const qint64 id = sqlite3_last_insert_rowid(db);
    sqlite3_bind_int64(blobRow, 1, id);
    // SQLITE_STATIC avoids copying the blob but leaves SQLite pointing at the caller's bytes,
    // which must stay unchanged until the step is done. The reset keeps the binding; the next call
    // replaces it.
    sqlite3_bind_blob64(blobRow, 2, blob.constData(), static_cast<sqlite3_uint64>(blob.size()),
                        SQLITE_STATIC);
    check(sqlite3_step(blobRow), db);
    sqlite3_reset(blobRow);
    return id;
}

const char* const insertRecord =
    "insert into Image_info(Radif_Customer, DDate, TableName, Description) values(?,?,?,?)";

}  // namespace

void fillCustomers(const QString& archive, int count) {
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(archive).constData(), &db), db);
    // One transaction for all rows spares a commit per insert; if a check throws, the commit is
    // not reached.
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(
              db, "insert into Customer(name, family, nf, phone, mobail, melicode) values(?,?,?,?,?,?)", -1,
              &insert, nullptr),
          db);
    // The fixed seed makes the same count produce the same customers each time.
    QRandomGenerator random(1400);
    for (int i = 0; i < count; ++i) {
        const QString name = names[random.bounded(names.size())];
        const QString family = families[random.bounded(families.size())];
        // The order matches the columns of the insert. The upper bounds are exclusive: the mobile
        // number is "09" plus nine digits, 11 in all, and the last text has ten digits, from
        // 1000000000 to 1999999998.
        const QByteArray texts[] = {
            name.toUtf8(),
            family.toUtf8(),
            (name + QLatin1Char(' ') + family).toUtf8(),
            QByteArray("0") + QByteArray::number(21000000 + random.bounded(9000000)),
            QByteArray("09") + QByteArray::number(100000000 + random.bounded(899999999)),
            QByteArray::number(1000000000LL + random.bounded(999999999)),
        };
        for (int column = 0; column < 6; ++column)
            sqlite3_bind_text(insert, column + 1, texts[column].constData(),
                              static_cast<int>(texts[column].size()), SQLITE_TRANSIENT);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void fillPictures(const QString& archive, qint64 customer, int count, const QByteArray& blob) {
    sqlite3* db = openArchive(archive);
    // Must come before the blob insert is prepared, because preparing fails on a table that does
    // not exist.
    createYearTable(db, 1400);
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* record = prepare(db, insertRecord);
    sqlite3_stmt* blobRow = prepare(db, "insert into \"1400\"(radif_info, fldfile) values(?,?)");
    // Dates cycle through days 10 to 29 and descriptions through the nine subjects: i = 25 gives
    // 1400/05/15 and the subject at index 7, followed by 25.
    for (int i = 0; i < count; ++i)
        fileRecord(db, record, blobRow, customer, QByteArray("1400/05/") + QByteArray::number(10 + i % 20),
                   subjects[i % subjects.size()].toUtf8() + ' ' + QByteArray::number(i), blob);
    sqlite3_finalize(record);
    sqlite3_finalize(blobRow);
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void fillPictureRecords(const QString& archive, int count, const QByteArray& tinyBlob) {
    sqlite3* db = openArchive(archive);
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* record = prepare(db, insertRecord);
    // One insert statement per year, stored in year order, so the statement for 1398 is at index
    // 1398 - 1395 = 3.
    std::vector<sqlite3_stmt*> blobRows;
    for (int year = 1395; year <= 1405; ++year) {
        // Runs inside the open transaction, so tables, indexes and rows are committed together.
        createYearTable(db, year);
        blobRows.push_back(
            prepare(db, ("insert into \"" + QByteArray::number(year) + "\"(radif_info, fldfile) values(?,?)")
                            .constData()));
    }
    QRandomGenerator random(1401);
    for (int i = 0; i < count; ++i) {
        // bounded(11) gives 0 to 10, hence 1395 to 1405, matching the years prepared above.
        // Widening one range without the other would index past the end of blobRows.
        const int year = 1395 + random.bounded(11);
        // Zero padding gives a fixed width, such as 1398/03/07, so that sorting the text sorts by
        // date. Days stop at 29, which every month of the Persian calendar has.
        const QByteArray date = QStringLiteral("%1/%2/%3")
                                    .arg(year)
                                    .arg(1 + random.bounded(12), 2, 10, QLatin1Char('0'))
                                    .arg(1 + random.bounded(29), 2, 10, QLatin1Char('0'))
                                    .toLatin1();
        const QByteArray description = subjects[random.bounded(subjects.size())].toUtf8() + ' ' +
                                       QByteArray::number(random.bounded(100000));
        fileRecord(db, record, blobRows[static_cast<size_t>(year - 1395)], 1 + random.bounded(2000), date,
                   description, tinyBlob);
    }
    sqlite3_finalize(record);
    for (sqlite3_stmt* statement : blobRows)
        sqlite3_finalize(statement);
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}
