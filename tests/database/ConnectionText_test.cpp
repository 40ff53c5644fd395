/*
 * Checks that a path and a password built into a connection text come back unchanged when that
 * text is parsed. The samples hold characters the text uses as its own syntax, such as semicolons,
 * quotes and blanks at the edges, so the round trip works only if the builder quotes them and the
 * parser undoes it. Simple values must stay unquoted, and broken syntax must raise an exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "database/ConnectionText.h"

using namespace morvalen;

TEST(ConnectionText, KeepsEveryPathAndPasswordWhole) {
    const QString paths[] = {
        QStringLiteral("/home/shop/DataBase/database.mdb"),
        QStringLiteral("/tmp/a;b/archive.mdb"),
        QStringLiteral("/tmp/it's \"quoted\"/archive.mdb"),
        QStringLiteral(" /tmp/edge blanks/archive.mdb "),
        QStringLiteral("/tmp/عکس های مشتري/آرشیو.mdb"),
        QStringLiteral("C:\\Morvalen\\DataBase\\database.mdb"),
    };
    for (const QString& path : paths) {
        const QString text = buildConnectionText(path, QStringLiteral("Qw7#kLm9!p;Zx2$Rt5^\"Y"));
        EXPECT_TRUE(text.startsWith(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=")));
        EXPECT_TRUE(
            text.contains(QStringLiteral(";Persist Security Info=True;Jet OLEDB:Database Password=")));
        const ConnectionTarget target = parseConnectionText(text);
        EXPECT_EQ(target.dataSource, path) << text.toStdString();
        EXPECT_EQ(target.databasePassword, QStringLiteral("Qw7#kLm9!p;Zx2$Rt5^\"Y"));
    }
}

TEST(ConnectionText, PlainPathStaysUnquoted) {
    EXPECT_EQ(
        buildConnectionText(QStringLiteral("/a/b.mdb"), QStringLiteral("pw")),
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a/b.mdb;Persist Security Info=True;"
                       "Jet OLEDB:Database Password=pw"));
}

TEST(ConnectionText, MalformedTextIsRefused) {
    // The first text never closes its quote, the second has an x between the closing quote and the
    // semicolon, and the third has no equals sign.
    for (const char* text : {"Data Source=\"/a/b.mdb", "Data Source=\"/a\"x;", "no value here"})
        EXPECT_THROW(parseConnectionText(QString::fromLatin1(text)), std::invalid_argument) << text;
}
