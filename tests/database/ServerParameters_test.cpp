/*
 * Runs a table of statements through numberedParameters and compares both results: the SQL with
 * $1, $2 in place of names and question marks, and the names in the order of their numbers.
 */
#include <gtest/gtest.h>

#include "database/ServerParameters.h"

using namespace morvalen;

namespace {

struct Case {
    const char* sql;
    const char* numbered;
    // The first name belongs to $1. A repeated name keeps its number and is listed once: p2, P1,
    // p2 gives $1, $2, $1. Each question mark takes a new number and an empty name.
    QStringList names;
};

TEST(ServerParameters, NamesAndQuestionMarksBecomeNumbersOutsideQuotesAndCasts) {
    const Case cases[] = {
        {"select * from Customer where id=:P1", "select * from Customer where id=$1", {"P1"}},
        {"update T set a=:p2, b=:P1 where c=:p2", "update T set a=$1, b=$2 where c=$1", {"p2", "P1"}},
        {"select * from T where rowid=?", "select * from T where rowid=$1", {""}},
        {"insert into T values(?,?)", "insert into T values($1,$2)", {"", ""}},
        {"select ':P1', \"a:b\" from T where x=:Y", "select ':P1', \"a:b\" from T where x=$1", {"Y"}},
        {"select 'it''s :x' where y=:y", "select 'it''s :x' where y=$1", {"y"}},
        {"select id::text from T where n=:n_1", "select id::text from T where n=$1", {"n_1"}},
        {"select 1", "select 1", {}},
    };
    for (const Case& c : cases) {
        const NumberedStatement numbered = numberedParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(numbered.sql, QString::fromUtf8(c.numbered)) << c.sql;
        EXPECT_EQ(numbered.names, c.names) << c.sql;
    }
}

}  // namespace
