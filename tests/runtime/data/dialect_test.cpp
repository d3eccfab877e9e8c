/*
 * Checks two text helpers used before statements reach SQLite. translateJet rewrites #y-m-d# date
 * literals into quoted zero-padded texts and refuses impossible, non-date or unclosed ones.
 * analyseSelect reports whether a statement is a select, whether its rows can be addressed one by
 * one, whether it is ordered, and the text from its outer FROM onward. In both tables of cases,
 * quoted texts and every form of quoted name are skipped instead of being read as dates or
 * keywords.
 */
#include <gtest/gtest.h>

#include "runtime/data/dialect.h"

namespace {

using hv::data::analyseSelect;
using hv::data::translateJet;

// A literal becomes a quoted text with a two-digit month and day, e.g. #2009-3-1# becomes
// '2009-03-01'. A doubled quote such as it''s stays inside the text, so the '#' after it does not
// start a date.
TEST(Dialect, JetDateLiteralsBecomeIsoTexts) {
    const struct {
        const char* jet;
        const char* sqlite;  // nullptr: the statement must fail
    } cases[] = {
        {"select * from t where d >#2009-3-1# and d <#2009-4-1#",
         "select * from t where d >'2009-03-01' and d <'2009-04-01'"},
        {"select * from t where d =#2009-11-8#", "select * from t where d ='2009-11-08'"},
        {"select * from t where a = '#2009-1-1#'", "select * from t where a = '#2009-1-1#'"},
        {"select * from t where a = 'it''s #' and d=#2010-10-1#",
         "select * from t where a = 'it''s #' and d='2010-10-01'"},
        // A date-like text inside any quoting of a name stays as it is.
        {"select \"#2009-1-1#\" from t where d=#2009-1-1#",
         "select \"#2009-1-1#\" from t where d='2009-01-01'"},
        {"select \"a\"\"#2009-1-1#\" from t", "select \"a\"\"#2009-1-1#\" from t"},
        {"select [#2009-1-1#] from t where d=#2009-1-1#",
         "select [#2009-1-1#] from t where d='2009-01-01'"},
        {"select `#2009-1-1#` from t where d=#2009-1-1#",
         "select `#2009-1-1#` from t where d='2009-01-01'"},
        {"select * from t where d =#2009-2-30#", nullptr},
        {"select * from t where d =#abc#", nullptr},
        {"select * from t where d =#2009-1-1", nullptr},
    };
    // translateJet returns false for an impossible day (30 February), a non-date, and a '#' that
    // is never closed.
    for (const auto& c : cases) {
        QString out;
        const bool ok = translateJet(QString::fromUtf8(c.jet), &out);
        EXPECT_EQ(ok, c.sqlite != nullptr) << c.jet;
        if (c.sqlite != nullptr) {
            EXPECT_EQ(out, QString::fromUtf8(c.sqlite)) << c.jet;
        }
    }
}

// Ordering by a named column keeps a select keyable; ordering by column position 1 makes it
// unkeyable though ordered. DISTINCT, GROUP BY and UNION also make it unkeyable, while an
// aggregate alone, as in max(编号), does not.
TEST(Dialect, TellsWhichSelectsCanBeAddressedByRow) {
    const struct {
        const char* sql;
        bool keyable;
        bool ordered;
        // The text from the outer FROM onward, in the case it was written in. In the second case
        // the subquery's 'from u' inside parentheses is passed over.
        const char* from;
    } cases[] = {
        {"select * from 人员管理_信徒人员管理 where 姓名 like ?", true, false,
         "from 人员管理_信徒人员管理 where 姓名 like ?"},
        {"SELECT a,(select max(x) from u) FROM t ORDER BY id ASC", true, true,
         "FROM t ORDER BY id ASC"},
        {"select distinct a from t", false, false, "from t"},
        {"select a, count(*) from t group by a", false, false, "from t group by a"},
        {"select a from t union select a from u", false, false, "from t union select a from u"},
        {"select a from t order by 1", false, true, "from t order by 1"},
        {"select a from t where b = 'group'", true, false, "from t where b = 'group'"},
        {"select max(编号) from t", true, false, "from t"},
        // Words inside quoted names are not the statement's words.
        {"select \"group\" from t", true, false, "from t"},
        {"select [order by], a from t", true, false, "from t"},
        {"select `distinct` from t", true, false, "from t"},
        {"select \"x\"\" union\" from t", true, false, "from t"},
    };
    for (const auto& c : cases) {
        const hv::data::SelectShape shape = analyseSelect(QString::fromUtf8(c.sql));
        EXPECT_TRUE(shape.isSelect) << c.sql;
        EXPECT_EQ(shape.keyable, c.keyable) << c.sql;
        EXPECT_EQ(shape.ordered, c.ordered) << c.sql;
        EXPECT_EQ(shape.fromClause, QString::fromUtf8(c.from)) << c.sql;
    }
    // A statement that is not a select is reported as such.
    EXPECT_FALSE(analyseSelect(QStringLiteral("update t set a=1")).isSelect);
}

}  // namespace
