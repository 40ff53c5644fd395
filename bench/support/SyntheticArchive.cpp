#include "bench/support/SyntheticArchive.h"

#include <sqlite3.h>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <stdexcept>

namespace {

const QStringList names = {
    QStringLiteral("علي"),   QStringLiteral("محمد"),  QStringLiteral("رضا"),  QStringLiteral("حسين"),
    QStringLiteral("مهدي"),  QStringLiteral("سارا"),  QStringLiteral("مریم"), QStringLiteral("فاطمه"),
    QStringLiteral("زهرا"),  QStringLiteral("کاوه"),  QStringLiteral("نیما"), QStringLiteral("پریسا"),
    QStringLiteral("اکبر"),  QStringLiteral("یاسر"),  QStringLiteral("مینا"), QStringLiteral("الهام"),
    QStringLiteral("بهرام"), QStringLiteral("شیرین"), QStringLiteral("کیان"), QStringLiteral("ژاله"),
};
const QStringList families = {
    QStringLiteral("رضايي"),  QStringLiteral("محمدي"), QStringLiteral("احمدی"), QStringLiteral("کریمی"),
    QStringLiteral("حسيني"),  QStringLiteral("موسوی"), QStringLiteral("جعفري"), QStringLiteral("صادقی"),
    QStringLiteral("کاظمي"),  QStringLiteral("رحیمی"), QStringLiteral("نوری"),  QStringLiteral("قاسمي"),
    QStringLiteral("یزدانی"), QStringLiteral("شریفی"), QStringLiteral("ملکی"),  QStringLiteral("بهرامي"),
};

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

}  // namespace

void fillCustomers(const QString& archive, int count) {
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(archive).constData(), &db), db);
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(
              db, "insert into Customer(name, family, nf, phone, mobail, melicode) values(?,?,?,?,?,?)", -1,
              &insert, nullptr),
          db);
    QRandomGenerator random(1400);
    for (int i = 0; i < count; ++i) {
        const QString name = names[random.bounded(names.size())];
        const QString family = families[random.bounded(families.size())];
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
